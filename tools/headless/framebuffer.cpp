// --depth: the pixel format of the runner's frame buffer, and the lending of
// the buffer to the renderer around each drawn frame.
#include "tools/headless/framebuffer.h"

#include <cstring>
#include <vector>

#include "tools/headless/runner.h"

namespace {

std::vector<uint8_t> Pixels;
// 32-bit top-down with the default back end's masks until --depth 16 asks for 5-6-5.
FrameBufferDesc Desc{nullptr, ScreenWidth * 4, ScreenWidth, ScreenHeight, 32, 0xFF0000, 0xFF00, 0xFF};

bool ParseDepth(Runner&, char** args) {
    if (std::strcmp(args[0], "32") == 0) {
        Desc = {nullptr, ScreenWidth * 4, ScreenWidth, ScreenHeight, 32, 0xFF0000, 0xFF00, 0xFF};
    } else if (std::strcmp(args[0], "16") == 0) {
        Desc = {nullptr, ScreenWidth * 2, ScreenWidth, ScreenHeight, 16, 0xF800, 0x07E0, 0x001F};
    } else {
        RunnerError("bad depth: %s (16 or 32)", args[0]);
        return false;
    }
    return true;
}

WG_RUNNER_OPTION(RunnerGroup::PicturesAndSound, "--depth", "16|32",
                 "pixel depth of the frame buffer (default 32, 0x00RRGGBB; 16 is 5-6-5)", ParseDepth);

WG_RUNNER_OPTION(RunnerGroup::PicturesAndSound, "--draw-every-line", "",
                 "draw every line, also those unchanged since the frame before (for comparisons)",
                 [](Runner&, char**) { return !(KeepUnchangedLines = 0); });

WG_RUNNER_SETUP([](Runner& runner) {
    Pixels.assign(static_cast<size_t>(Desc.Pitch) * ScreenHeight, 0);
    Desc.Base = Pixels.data();
    if (!runner.Draw) return;
    // Lent for the frame, taken back after it: the renderer sees a null Base
    // between frames, exactly as with a window's back end.
    runner.BeforeFrame.push_back([](int) { SetFrameBuffer(Desc); });
    runner.AfterFrame.push_back([](int) {
        FrameBufferDesc away = Desc;
        away.Base = nullptr;
        SetFrameBuffer(away);
    });
});

}  // namespace

const FrameBufferDesc& RunnerFrameBuffer() { return Desc; }
