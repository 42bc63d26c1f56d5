// One tile row (eight texels of a background tile or a sprite) as host
// pixels, with the set of its opaque texels, and the painting of such a row
// into the output line. Text backgrounds and regular sprites are drawn a
// tile row at a time through these: a row whose texels are all opaque and
// that needs no per-pixel colour work is stored with one wide copy, a
// transparent one costs a test, and only mixed rows are painted texel by
// texel.
#pragma once

#include <cstring>

#include "video/renderer.h"

template <typename P>
struct TileRow {
    std::array<P, 8> Pixels;  // texel i as a host pixel (undefined where transparent)
    uint32_t Opaque;          // bit i: texel i is not 0
};

// Bit i set where 4-bit texel i (bits 4i-4i+3, leftmost texel lowest) is not 0.
inline uint32_t OpaqueTexels4(uint32_t row) {
    uint32_t t = row | row >> 1;
    t = (t | t >> 2) & 0x11111111;  // bit 4i: texel i
    t = (t | t >> 3) & 0x03030303;  // byte m, bits 0-1: texels 2m, 2m + 1
    t = (t | t >> 6) & 0x000F000F;  // bits 16n-16n+3: texels 4n-4n+3
    return (t | t >> 12) & 0xFF;
}

// Bit i set where 8-bit texel i (byte i) is not 0.
inline uint32_t OpaqueTexels8(uint64_t row) {
    uint64_t t = row | row >> 1;
    t |= t >> 2;
    t = (t | t >> 4) & 0x0101010101010101;  // byte i: 1 where texel i is not 0
    // Each byte's bit is multiplied into its own place of the top byte; no
    // two products meet, so nothing carries.
    return static_cast<uint32_t>((t * 0x0102040810204080) >> 56);
}

// Texel values to host pixels through palette (16 entries of the texel's bank
// for 4-bit texels, 256 for 8-bit ones); texel 0 reads the bank's first
// entry, which the opaque set leaves unused.
template <typename P>
[[gnu::always_inline]] inline void DecodeRow4(uint32_t row, const uint32_t* palette, TileRow<P>& out) {
    out.Opaque = OpaqueTexels4(row);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) out.Pixels[i] = static_cast<P>(palette[(row >> (4 * i)) & 15]);
}

template <typename P>
[[gnu::always_inline]] inline void DecodeRow8(uint64_t row, const uint32_t* palette, TileRow<P>& out) {
    out.Opaque = OpaqueTexels8(row);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) out.Pixels[i] = static_cast<P>(palette[(row >> (8 * i)) & 0xFF]);
}

// The texels of a row placed at screen column x (-7 to 239) that fall on the screen.
inline uint32_t OnScreen(int x) {
    if (x < 0) return (0xFFu << -x) & 0xFF;
    if (x > ScreenWidth - 8) return 0xFFu >> (x - (ScreenWidth - 8));
    return 0xFF;
}

// Calls pixel(screen column, texel) for each set bit of mask, left to right.
template <typename F>
[[gnu::always_inline]] inline void EachTexel(uint32_t mask, int x, F pixel) {
    for (; mask; mask &= mask - 1) {
        const int i = __builtin_ctz(mask);
        pixel(x + i, i);
    }
}

// Stores the texels of mask unchanged; a whole row as one copy.
template <typename P>
[[gnu::always_inline]] inline void StoreRow(const TileRow<P>& row, uint32_t mask, int x, P* __restrict out) {
    if (mask == 0xFF) {
        std::memcpy(out + x, row.Pixels.data(), sizeof row.Pixels);
        return;
    }
    EachTexel(mask, x, [&](int sx, int i) { out[sx] = row.Pixels[i]; });
}
