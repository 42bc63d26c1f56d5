// Placeholder until the line renderer exists: the palette hook keeps its
// buffer, and nothing is drawn.
#include "core/memory.h"
#include "video/video.h"

int ShowAllBg = 1, ShowBg0 = 1, ShowBg1 = 1, ShowBg2 = 1, ShowBg3 = 1, ShowObj = 1;

bool VideoInit() { return true; }
void VideoReset() {}
void VideoShutdown() {}
void SetFrameBuffer(const FrameBufferDesc&) {}
void RenderLine() {}
void PaletteWriteHook(uint32_t offset, uint8_t value) { PaletteRam[offset] = value; }
void RebuildHostPalette() {}
