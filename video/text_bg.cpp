// Text backgrounds: maps of 8 x 8 tiles in 16 or 256 colours, 256 or 512
// pixels wide and high. A line fetches only the tiles the screen shows,
// from the one holding the first visible pixel; the composer starts at that
// pixel's place within its tile.
#include "video/renderer.h"

std::array<std::array<uint32_t, 256>, 16> NibbleTable;

void BuildNibbleTable() {
    for (uint32_t bank = 0; bank < 16; ++bank)
        for (uint32_t b = 0; b < 256; ++b) {
            const uint32_t low = b & 15, high = b >> 4;
            const uint32_t l = low ? bank * 16 + low : 0;
            const uint32_t h = high ? bank * 16 + high : 0;
            NibbleTable[bank][b] = l | h << 16;
        }
}

namespace {

// The map entries that cover the screen: from the tile column holding the
// first visible pixel, 31 columns (a scroll within the tile shows parts of
// 31), wrapping at the width of the map.
inline constexpr int VisibleTiles = ScreenWidth / 8 + 1;

// Calls tile(map entry, first line-buffer entry) for each visible map entry
// of background line y, left to right; columns 32-63 of a 512-wide map come
// from the next screen block.
template <typename Tile>
[[gnu::always_inline]] inline void WalkMap(int width, int scroll, uint32_t screenBase, uint32_t y, Tile tile) {
    // The highest map address is below 0x11000, inside video memory.
    const uint8_t* const row = VideoRam + screenBase + (y >> 3) * 64;
    const uint32_t columns = static_cast<uint32_t>(width / 8) - 1;
    uint32_t column = static_cast<uint32_t>(scroll) >> 3;
    // Runs of consecutive entries within one screen block.
    for (int k = 0; k < VisibleTiles * 8; column = ((column | 31) + 1) & columns) {
        const uint8_t* const block = row + (column >> 5) * 0x800;
        for (uint32_t c = column & 31; c < 32 && k < VisibleTiles * 8; ++c, k += 8) tile(Load16(block + 2 * c), k);
    }
}

}  // namespace

// The 8 pixels of one tile row (4 bytes, leftmost pixel in the low nibble of
// the first byte), mirrored when the map entry asks for it: reversing the
// order of the nibbles makes the mirrored row an ordinary one. Maps repeat
// entries in runs (an empty sky, a floor), and an entry equal to the one
// before it yields the same pixels on this line, so those are stored again
// without another look-up.
void FetchLine4(int width, int scroll, uint32_t charBase, uint32_t screenBase, int bg, uint32_t y) {
    uint16_t* const line = BgLine[bg].data();
    const uint32_t r = y & 7;
    uint32_t lastEntry = ~0u;
    uint64_t left = 0, right = 0;
    WalkMap(width, scroll, screenBase, y, [&](uint32_t entry, int k) {
        if (entry != lastEntry) {
            lastEntry = entry;
            const uint32_t tileRow = (entry & 0x800) ? 7 - r : r;
            uint32_t bytes = Load32(VideoRam + ((charBase + (entry & 0x3FF) * 32 + 4 * tileRow) & 0x1FFFC));
            if (entry & 0x400) bytes = MirrorRow4(bytes);
            const auto& pairs = NibbleTable[entry >> 12];
            left = pairs[bytes & 0xFF] | uint64_t{pairs[(bytes >> 8) & 0xFF]} << 32;
            right = pairs[(bytes >> 16) & 0xFF] | uint64_t{pairs[bytes >> 24]} << 32;
        }
        __builtin_memcpy(line + k, &left, 8);
        __builtin_memcpy(line + k + 4, &right, 8);
    });
}

void FetchLine8(int width, int scroll, uint32_t charBase, uint32_t screenBase, int bg, uint32_t y) {
    const uint32_t mode = DisplayMode();
    if ((mode == 1 && bg == 2) || (mode == 2 && bg >= 2)) {
        FetchAffineLine(width, charBase, screenBase, bg);
        return;
    }
    uint16_t* const line = BgLine[bg].data();
    const uint32_t r = y & 7;
    // As in FetchLine4, a repeated map entry stores the pixels of the one before.
    uint32_t lastEntry = ~0u;
    std::array<uint16_t, 8> pixels{};
    WalkMap(width, scroll, screenBase, y, [&](uint32_t entry, int k) {
        if (entry != lastEntry) {
            lastEntry = entry;
            const uint32_t tileRow = (entry & 0x800) ? 7 - r : r;
            const uint8_t* src = VideoRam + ((charBase + (entry & 0x3FF) * 64 + 8 * tileRow) & 0x1FFF8);
            if (entry & 0x400)
                for (int i = 0; i < 8; ++i) pixels[i] = src[7 - i];
            else
                for (int i = 0; i < 8; ++i) pixels[i] = src[i];
        }
        __builtin_memcpy(line + k, pixels.data(), sizeof pixels);
    });
}

template <typename P>
void DrawTextBackground(int bg, P* out) {
    const uint32_t control = BgControl(bg);
    const uint32_t size = control >> 14;
    const int width = (size & 1) ? 512 : 256;
    const int height = (size & 2) ? 512 : 256;
    const int scroll = IoRead16(Reg::BG0HOFS + 4 * bg) & (width - 1);
    uint32_t y = (CurrentLine() + (IoRead16(Reg::BG0VOFS + 4 * bg) & 0x1FF)) & (height - 1);
    // The lower quarters of a 512 x 512 map are screen blocks 2 and 3.
    uint32_t screenBase = ((control >> 8) & 31) * 0x800;
    if (size == 3 && y > 255) screenBase += 0x800;
    // Vertical mosaic rounds the scrolled position, so the blocks move with the map.
    if (control & 0x40) y = MosaicBlockStart(y, MosaicHeight());
    const uint32_t charBase = ((control >> 2) & 3) * 0x4000;
    if (control & 0x80)
        FetchLine8(width, scroll, charBase, screenBase, bg, y);
    else
        FetchLine4(width, scroll, charBase, screenBase, bg, y);
    // The fetched tiles start at the tile holding the first visible pixel.
    ComposeBgLine(bg, scroll & 7, 256, out);
    ApplyMosaicH(out, bg);
}

template void DrawTextBackground<uint16_t>(int, uint16_t*);
template void DrawTextBackground<uint32_t>(int, uint32_t*);
