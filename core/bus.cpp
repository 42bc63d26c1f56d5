// The slow paths of the bus: hooked slots (split into byte calls, each offset
// reduced into the region; video and object memory take halfwords and words
// whole) and the unaligned forms of the unhooked slots.
#include "core/bus.h"

uint16_t MemRead16Slow(uint32_t a) {
    const uint32_t slot = a >> 24;
    const uint32_t mask = PageTable.Mask[slot];
    if (ReadHook hook = ReadHooks[slot]) {
        const uint32_t o = a & mask;
        return static_cast<uint16_t>(hook(o) | hook((o + 1) & mask) << 8);
    }
    // Odd address: the byte at a and the byte at a + 1, the second looked up
    // through its own slot.
    return static_cast<uint16_t>(*PagePointer(a) | *PagePointer(a + 1) << 8);
}

uint32_t MemRead32Slow(uint32_t a) {
    const uint32_t slot = a >> 24;
    const uint32_t mask = PageTable.Mask[slot];
    if (ReadHook hook = ReadHooks[slot]) {
        const uint32_t o = a & mask;
        return static_cast<uint32_t>(hook(o)) | static_cast<uint32_t>(hook((o + 1) & mask)) << 8 |
               static_cast<uint32_t>(hook((o + 2) & mask)) << 16 |
               static_cast<uint32_t>(hook((o + 3) & mask)) << 24;
    }
    uint8_t* base = PageTable.Base[slot];
    if ((a & 3) == 2) {
        // Upper half through its own slot.
        return static_cast<uint32_t>(Load16(PagePointer(a + 2))) << 16 | Load16(base + (a & mask));
    }
    if ((a & 3) == 3) {
        const uint32_t o = a & mask & ~1u;
        return static_cast<uint32_t>(Load16(base + ((o + 2) & mask))) << 16 | Load16(base + o);
    }
    return Load32(base + (a & mask & ~3u));
}

void MemWrite8Slow(uint32_t a, uint32_t v) {
    const uint32_t slot = a >> 24;
    // Palette, video and object memory take no byte writes: the byte lands in
    // both halves of its halfword, except while the system-ROM decompression
    // services write raw bytes.
    if (slot - 5u < 3u && !RawByteWrites) return MemWrite16(a, (v & 0xFF) | (v & 0xFF) << 8);
    if (WriteHook hook = WriteHooks[slot]) return hook(a & PageTable.Mask[slot], static_cast<uint8_t>(v));
    *PagePointer(a) = static_cast<uint8_t>(v);
}

void MemWrite16Slow(uint32_t a, uint32_t v) {
    a &= ~1u;
    const uint32_t slot = a >> 24;
    const uint32_t mask = PageTable.Mask[slot];
    const WriteHook hook = WriteHooks[slot];
    const uint32_t o = a & mask;
    if (slot - 6u < 2u) return StoreVideoMemory(PageTable.Base[slot] + o, static_cast<uint16_t>(v));
    hook(o, static_cast<uint8_t>(v));
    hook((o + 1) & mask, static_cast<uint8_t>(v >> 8));
}

void MemWrite32Slow(uint32_t a, uint32_t v) {
    a &= ~3u;
    const uint32_t slot = a >> 24;
    const uint32_t mask = PageTable.Mask[slot];
    const WriteHook hook = WriteHooks[slot];
    const uint32_t o = a & mask;
    if (slot - 6u < 2u) return StoreVideoMemory(PageTable.Base[slot] + o, v);
    hook(o, static_cast<uint8_t>(v));
    hook((o + 1) & mask, static_cast<uint8_t>(v >> 8));
    hook((o + 2) & mask, static_cast<uint8_t>(v >> 16));
    hook((o + 3) & mask, static_cast<uint8_t>(v >> 24));
}
