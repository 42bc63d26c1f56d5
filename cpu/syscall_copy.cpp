// The memory services: clearing the video memories, and the processor's block
// copy and fill (CpuSet, CpuFastSet).
#include <cstring>

#include "core/bus.h"
#include "cpu/cpu.h"
#include "cpu/syscall.h"
#include "video/video.h"

namespace {

enum class Unit { Halfword = 2, Word = 4 };

// Copies or fills count units through the bus. A fill reads its one value
// once. The count stops at the end of the destination's slot.
void Move(uint32_t src, uint32_t dst, uint32_t count, Unit unit, bool fill) {
    const uint32_t size = static_cast<uint32_t>(unit);
    src &= ~(size - 1);
    dst &= ~(size - 1);
    const uint32_t room = BytesLeftInSlot(dst) / size;
    if (count > room) count = room;
    const auto read = [unit](uint32_t a) { return unit == Unit::Word ? MemRead32(a) : MemRead16(a); };
    const uint32_t value = fill ? read(src) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = fill ? value : read(src + i * size);
        if (unit == Unit::Word)
            MemWrite32(dst + i * size, v);
        else
            MemWrite16(dst + i * size, v);
    }
}

// An unknown mode moves nothing and steps the program counter back by 2:
// after the caller's advance a THUMB SWI is met again, and an ARM SWI goes on
// 2 bytes beyond itself.
int32_t Transfer(bool fast) {
    const auto& R = CpuState.R;
    const uint32_t count = R[2] & 0xFFFFFF;
    const uint32_t mode = R[2] >> 24;
    const int32_t cycles = static_cast<int32_t>(4 * count);
    if (fast) {
        if (mode > 1) {
            CpuState.Pc -= 2;
            return cycles;
        }
        Move(R[0], R[1], count, Unit::Word, mode == 1);
        return cycles;
    }
    switch (mode) {
    case 0: Move(R[0], R[1], count, Unit::Halfword, false); break;
    case 1: Move(R[0], R[1], count, Unit::Halfword, true); break;
    case 4: Move(R[0], R[1], count, Unit::Word, false); break;
    case 5: Move(R[0], R[1], count, Unit::Word, true); break;
    default: CpuState.Pc -= 2; break;
    }
    return cycles;
}

}  // namespace

// R0 bit 2 clears palette memory, bit 3 video memory, bit 4 OAM, straight in
// their buffers. The host palette is rebuilt from the cleared palette so that
// the renderer does not go on showing the old colours.
int32_t RegisterRamReset() {
    const uint32_t what = CpuState.R[0];
    if (what & 0x04) {
        std::memset(PaletteRam, 0, PaletteRamSize);
        RebuildHostPalette();
    }
    if (what & 0x08) std::memset(VideoRam, 0, VideoRamSize);
    if (what & 0x10) std::memset(OamRam, 0, OamRamSize);
    VideoMemoryChanged();
    return 1;
}

int32_t CpuSet() { return Transfer(false); }
int32_t CpuFastSet() { return Transfer(true); }
