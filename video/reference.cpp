// The internal reference points of the affine and bitmap backgrounds. The
// registers BGnX/BGnY give the start of a frame; each drawn line then moves
// the point by (PB, PD), unless a reload was asked for.
#include "core/scheduler.h"
#include "video/renderer.h"

ReferencePoint TiledRef[2];
ReferencePoint Mode4Ref;
ReferencePoint Mode35Ref;

namespace {

// BGnX/BGnY as 28-bit values: the top four bits of the last byte are dropped.
uint32_t ReferenceRegister(uint32_t offset) { return IoRead32(offset) & 0x0FFFFFFF; }

uint32_t SignExtend28(uint32_t v) { return (v & 0x08000000) ? v | 0xF0000000 : v; }

}  // namespace

void UpdateReference(ReferencePoint& ref, int bg, bool signExtend) {
    const uint32_t regs = static_cast<uint32_t>(bg - 2) * Reg::AffineStride;
    int& frameReload = bg == 2 ? Bg2RefReload : Bg3RefReload;
    int& xReload = bg == 2 ? Bg2XReload : Bg3XReload;
    int& yReload = bg == 2 ? Bg2YReload : Bg3YReload;
    if (frameReload) {
        ref.X = ReferenceRegister(Reg::BG2X + regs);
        ref.Y = ReferenceRegister(Reg::BG2Y + regs);
    } else {
        ref.X = xReload ? ReferenceRegister(Reg::BG2X + regs) : ref.X + AffineParameter(Reg::BG2PB + regs);
        ref.Y = yReload ? ReferenceRegister(Reg::BG2Y + regs) : ref.Y + AffineParameter(Reg::BG2PD + regs);
    }
    frameReload = xReload = yReload = 0;
    if (signExtend) {
        ref.X = SignExtend28(ref.X);
        ref.Y = SignExtend28(ref.Y);
    }
}
