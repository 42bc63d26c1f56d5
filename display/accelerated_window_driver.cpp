// Placeholder for the accelerated window back end: until it exists its Open fails with the text of a
// missing accelerated display, so the selection falls back to the window
// back end with its box. This whole file is replaced by the real back end.
#include "display/framebuffer_driver.h"

namespace {

bool Open(int, int, int) { return false; }
bool Closed() { return false; }
bool ClosedPresent(int, int, int, int) { return false; }
const char* LastError() { return "创建 DirectDraw 对象失败，必须安装 DirectX 7 或更高版本。"; }
const char* Name() { return "Direct Draw 7 - 窗口模式(&W)"; }

}  // namespace

const FrameBufferDriver AcceleratedWindowDriver{Open, Closed, Closed, Closed, ClosedPresent, Closed, LastError, Name};
