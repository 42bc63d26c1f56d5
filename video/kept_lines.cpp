// Kept lines: a line whose inputs are those it was drawn with in the frame
// before, into the same frame buffer, still holds the right pixels and is not
// drawn again. The inputs are everything a line's picture depends on: the
// contents of palette, video and object memory (by their generation), the
// display registers, the sample points of the affine and bitmap backgrounds
// for the line, the layer switches and the frame buffer's base, pitch and
// depth. The host pixel format is covered by the generation, since a new
// format rebuilds the host palette.
#include <cstring>

#include "video/renderer.h"

int KeepUnchangedLines = 1;

namespace {

// Registers 0x000-0x057: DISPCNT to BLDY. DISPSTAT and VCOUNT change with
// time and draw nothing, so they are left out (zero).
inline constexpr uint32_t DisplayRegisterBytes = 0x58;

struct LineInputs {
    uint64_t Base;
    int32_t Pitch;
    uint32_t BitsPerPixel;
    uint32_t Generation;
    uint32_t Switches;
    LineSamples Samples;
    std::array<uint8_t, DisplayRegisterBytes> Display;
};
// Compared as one block of bytes: every field is written, and there is no padding.
static_assert(sizeof(LineInputs) == 40 + DisplayRegisterBytes);

struct KeptLine {
    LineInputs Inputs;
    uint32_t Frame;  // drawn in this frame
    bool Valid;
};

std::array<KeptLine, ScreenHeight> Kept{};
uint32_t Frame = 0;
uint32_t LastLine = ScreenHeight;

}  // namespace

void ForgetKeptLines() {
    for (KeptLine& kept : Kept) kept.Valid = false;
}

void CountDrawnFrames(uint32_t line) {
    if (line <= LastLine) ++Frame;
    LastLine = line;
}

bool KeepLine(const LineSamples& samples) {
    LineInputs inputs;
    inputs.Base = reinterpret_cast<uintptr_t>(FrameBuffer.Base);
    inputs.Pitch = FrameBuffer.Pitch;
    inputs.BitsPerPixel = FrameBuffer.BitsPerPixel;
    inputs.Generation = VideoMemoryGeneration;
    inputs.Switches = 0;
    for (int on : {ShowAllBg, ShowBg0, ShowBg1, ShowBg2, ShowBg3, ShowObj})
        inputs.Switches = inputs.Switches << 1 | (on != 0);
    inputs.Samples = samples;
    std::memcpy(inputs.Display.data(), IoRegs, DisplayRegisterBytes);
    std::memset(inputs.Display.data() + Io::DISPSTAT, 0, 4);
    KeptLine& kept = Kept[CurrentLine()];
    const bool same = kept.Valid && std::memcmp(&kept.Inputs, &inputs, sizeof inputs) == 0;
    const bool keep = KeepUnchangedLines && same && kept.Frame + 1 == Frame;
    if (!same) {
        kept.Inputs = inputs;
        kept.Valid = true;
    }
    kept.Frame = Frame;
    return keep;
}
