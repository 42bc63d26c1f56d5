// Sprites: the 128 object attribute entries, drawn for one priority at a
// time. Regular sprites are read from their tiles with optional flips; affine
// sprites through a 2 x 2 matrix from OAM, optionally in a double-size box.
// Sprites ignore the windows and never write TargetBelow. A sprite with its
// mosaic bit set is coarsened into blocks of the object mosaic size, counted
// from the top-left corner of the screen: every pixel of a block shows the
// texel of the block's first line and column (or of the sprite's own first
// line or column, where the block starts outside the sprite).
#include <cstring>

#include "video/tile_row.h"

namespace {

// Indexed by shape * 4 + size; shape 3 has no size, so it covers no line.
constexpr std::array<int, 16> ObjWidthTable{8, 16, 32, 64, 16, 32, 32, 64, 8, 8, 16, 32, 0, 0, 0, 0};
constexpr std::array<int, 16> ObjHeightTable{8, 16, 32, 64, 8, 8, 16, 32, 16, 32, 32, 64, 0, 0, 0, 0};

inline constexpr uint32_t ObjTileBase = 0x10000;

// Where a sprite's pixels are in video memory.
struct ObjTiles {
    uint32_t Base;    // first tile
    uint32_t Stride;  // tiles from one tile row to the next
};

// The pixel value (0 transparent) at texel (tx, ty) of the sprite.
template <bool Colours256>
[[gnu::always_inline]] inline uint32_t ObjTexel(const ObjTiles& tiles, uint32_t tx, uint32_t ty) {
    const uint32_t k = (ty >> 3) * tiles.Stride + (tx >> 3);
    if constexpr (Colours256) return VideoRam[(tiles.Base + k * 64 + (ty & 7) * 8 + (tx & 7)) & 0x1FFFF];
    const uint32_t b = VideoRam[(tiles.Base + k * 32 + (ty & 7) * 4 + ((tx & 7) >> 1)) & 0x1FFFF];
    return (tx & 1) ? b >> 4 : b & 15;
}

// The part of one sprite on the current line.
struct ObjSpan {
    int W, H;          // bounding box
    int w, h;          // sprite (texture) size
    int Row;           // box row on this line
    int First, End;    // box columns drawn, First..End-1
    int Screen;        // screen column of box column First
    int MosaicWidth;   // columns per horizontal mosaic block; 1 without mosaic
    const uint32_t* Palette;
};

// The 8 texels of one tile row, 4 or 8 bits each, lowest texel in the low
// bits. A row is 4 (or 8) bytes at an address aligned to its size, so it never
// straddles the end of video memory and one load fetches it.
template <bool Colours256>
[[gnu::always_inline]] inline uint64_t ObjTileRow(const ObjTiles& tiles, uint32_t tileX, uint32_t ty) {
    const uint32_t k = (ty >> 3) * tiles.Stride + tileX;
    if constexpr (Colours256) {
        uint64_t row;
        __builtin_memcpy(&row, VideoRam + ((tiles.Base + k * 64 + (ty & 7) * 8) & 0x1FFF8), 8);
        return row;
    }
    return Load32(VideoRam + ((tiles.Base + k * 32 + (ty & 7) * 4) & 0x1FFFC));
}

// Whether two colour functions are the same one, told by the identity of the
// template arguments rather than by comparing addresses (which need not be
// constants).
template <ObjColourFn A, ObjColourFn B>
inline constexpr bool SameColour =
    std::is_same_v<std::integral_constant<ObjColourFn, A>, std::integral_constant<ObjColourFn, B>>;

// The box columns lo..hi-1 (counted from the first column of a tile row,
// so lo may be negative and hi above 8) as bits of the row.
inline uint32_t BoxColumns(int lo, int hi) {
    const uint32_t from = lo > 0 ? 0xFFu << lo : 0xFF;
    const uint32_t to = hi < 8 ? (1u << hi) - 1 : 0xFF;
    return from & to & 0xFF;
}

// Without mosaic a regular sprite is drawn a tile row at a time: the row of
// the tile under each group of eight box columns is loaded once (mirrored
// when the sprite is flipped, so that box column c always shows texel c AND 7
// of it, box and tiles being aligned to eight columns) and turned into host
// pixels with its opaque set; an empty row skips its columns, and a plain
// sprite stores a whole opaque row as one copy.
template <typename P, bool Colours256, ObjColourFn Colour>
void DrawRegular(const ObjSpan& span, const ObjTiles& tiles, uint32_t attr1, P* __restrict out) {
    const bool hflip = attr1 & 0x1000;
    const uint32_t ty = static_cast<uint32_t>((attr1 & 0x2000) ? span.h - 1 - span.Row : span.Row);
    const int screenOfBox = span.Screen - span.First;  // screen column of box column 0
    TileRow<P> row;
    for (int c = span.First & ~7; c < span.End; c += 8) {
        const uint32_t tileX = static_cast<uint32_t>(hflip ? span.w - 1 - c : c) >> 3;
        uint64_t texels = ObjTileRow<Colours256>(tiles, tileX, ty);
        if (texels == 0) continue;
        if constexpr (Colours256) {
            if (hflip) texels = __builtin_bswap64(texels);
            DecodeRow8(texels, span.Palette, row);
        } else {
            const uint32_t four = static_cast<uint32_t>(texels);
            DecodeRow4(hflip ? MirrorRow4(four) : four, span.Palette, row);
        }
        const uint32_t mask = row.Opaque & BoxColumns(span.First - c, span.End - c);
        const int x = screenOfBox + c;
        if constexpr (SameColour<Colour, ObjPlain>) {
            StoreRow(row, mask, x, out);
            continue;
        } else if constexpr (SameColour<Colour, ObjBlendIfTarget<P, true>> || SameColour<Colour, ObjBlend<P, true>>) {
            // Blends of the usual formats take the whole row at once.
            if (RowOnScreen(x)) {
                const uint32_t blend =
                    SameColour<Colour, ObjBlend<P, true>> ? 0xFF : SecondTargetsUnder(x);
                PaintRowVec<P, true>(row, mask, blend, x, static_cast<uint16_t>(Effects.Eva),
                                     static_cast<uint16_t>(Effects.Evb), out);
                continue;
            }
        }
        EachTexel(mask, x, [&](int sx, int i) { out[sx] = static_cast<P>(Colour(row.Pixels[i], sx, out[sx])); });
    }
}

// With mosaic each block of columns repeats the texel of its first column,
// taken from the tile row loaded for that texel's tile column (loaded again
// only when the column moves to another tile).
template <typename P, bool Colours256, ObjColourFn Colour>
void DrawRegularMosaic(const ObjSpan& span, const ObjTiles& tiles, uint32_t attr1, P* __restrict out) {
    constexpr uint32_t Bits = Colours256 ? 8 : 4;
    constexpr uint64_t TexelMask = (1u << Bits) - 1;
    const bool hflip = attr1 & 0x1000;
    const uint32_t ty = static_cast<uint32_t>((attr1 & 0x2000) ? span.h - 1 - span.Row : span.Row);
    uint32_t rowTile = ~0u;
    uint64_t row = 0;
    int shown = span.First;  // the box column whose texel the block shows
    int phase = span.Screen % span.MosaicWidth;  // of the screen column within its block
    for (int c = span.First, x = span.Screen; c < span.End; ++c, ++x) {
        if (phase == 0) shown = c;
        if (++phase == span.MosaicWidth) phase = 0;
        const uint32_t tx = static_cast<uint32_t>(hflip ? span.w - 1 - shown : shown);
        if ((tx >> 3) != rowTile) {
            rowTile = tx >> 3;
            row = ObjTileRow<Colours256>(tiles, rowTile, ty);
        }
        const uint32_t v = static_cast<uint32_t>((row >> ((tx & 7) * Bits)) & TexelMask);
        if (v) out[x] = static_cast<P>(Colour(span.Palette[v], x, out[x]));
    }
}

// An affine sprite's texture position for each box column of the line. With
// mosaic each block of columns shows the position of its first column.
template <typename P, bool Colours256, ObjColourFn Colour, bool Mosaic>
void DrawAffine(const ObjSpan& span, const ObjTiles& tiles, uint32_t group, P* __restrict out) {
    const uint8_t* params = OamRam + 32 * group;
    const int32_t pa = static_cast<int16_t>(Load16(params + 6)), pb = static_cast<int16_t>(Load16(params + 14));
    const int32_t pc = static_cast<int16_t>(Load16(params + 22)), pd = static_cast<int16_t>(Load16(params + 30));
    // The texture centre is the centre of the box.
    const int32_t dx = span.First - span.W / 2, dy = span.Row - span.H / 2;
    int32_t tx = pa * dx + pb * dy + span.w * 128;
    int32_t ty = pc * dx + pd * dy + span.h * 128;
    const auto draw = [&](int x, int32_t u, int32_t v) __attribute__((always_inline)) {
        const uint32_t value = ObjTexel<Colours256>(tiles, static_cast<uint32_t>(u), static_cast<uint32_t>(v));
        if (value) out[x] = static_cast<P>(Colour(span.Palette[value], x, out[x]));
    };
    if constexpr (!Mosaic) {
        // Only the columns whose texture position falls inside the sprite
        // are visited: found once per line, not tested per column.
        int first = 0, end = span.End - span.First;
        ClipSteps(tx, pa, span.w * 256, first, end);
        ClipSteps(ty, pc, span.h * 256, first, end);
        int32_t u = tx + pa * first, v = ty + pc * first;
        for (int n = first; n < end; ++n, u += pa, v += pc) draw(span.Screen + n, u >> 8, v >> 8);
    } else {
        int32_t shownX = tx, shownY = ty;            // the texture position the block shows
        int phase = span.Screen % span.MosaicWidth;  // of the screen column within its block
        for (int c = span.First, x = span.Screen; c < span.End; ++c, ++x, tx += pa, ty += pc) {
            if (phase == 0) shownX = tx, shownY = ty;
            if (++phase == span.MosaicWidth) phase = 0;
            const int32_t u = shownX >> 8, v = shownY >> 8;
            if (u < 0 || u >= span.w || v < 0 || v >= span.h) continue;
            draw(x, u, v);
        }
    }
}

template <typename P, bool Colours256, ObjColourFn Colour, bool Mosaic>
void DrawObjShape(const ObjSpan& span, const ObjTiles& tiles, uint32_t attr0, uint32_t attr1, P* out) {
    if (attr0 & 0x100)
        DrawAffine<P, Colours256, Colour, Mosaic>(span, tiles, (attr1 >> 9) & 31, out);
    else if constexpr (Mosaic)
        DrawRegularMosaic<P, Colours256, Colour>(span, tiles, attr1, out);
    else
        DrawRegular<P, Colours256, Colour>(span, tiles, attr1, out);
}

template <typename P, bool Colours256, ObjColourFn Colour>
void DrawObj(const ObjSpan& span, const ObjTiles& tiles, uint32_t attr0, uint32_t attr1, P* out) {
    if (span.MosaicWidth > 1)
        DrawObjShape<P, Colours256, Colour, true>(span, tiles, attr0, attr1, out);
    else
        DrawObjShape<P, Colours256, Colour, false>(span, tiles, attr0, attr1, out);
}

template <typename P, bool Colours256, bool Standard>
void DrawObjIn(ObjColour colour, const ObjSpan& span, const ObjTiles& tiles, uint32_t attr0, uint32_t attr1,
               P* out) {
    switch (colour) {
    case ObjColour::Plain: DrawObj<P, Colours256, ObjPlain>(span, tiles, attr0, attr1, out); break;
    case ObjColour::Keep: break;
    case ObjColour::Brighten: DrawObj<P, Colours256, ObjBrighten<P, Standard>>(span, tiles, attr0, attr1, out); break;
    case ObjColour::Darken: DrawObj<P, Colours256, ObjDarken<P, Standard>>(span, tiles, attr0, attr1, out); break;
    case ObjColour::BlendIfTarget:
        DrawObj<P, Colours256, ObjBlendIfTarget<P, Standard>>(span, tiles, attr0, attr1, out);
        break;
    case ObjColour::Blend: DrawObj<P, Colours256, ObjBlend<P, Standard>>(span, tiles, attr0, attr1, out); break;
    }
}

template <typename P, bool Colours256>
void DrawObjWith(ObjColour colour, bool standardFormat, const ObjSpan& span, const ObjTiles& tiles, uint32_t attr0,
                 uint32_t attr1, P* out) {
    if (standardFormat)
        DrawObjIn<P, Colours256, true>(colour, span, tiles, attr0, attr1, out);
    else
        DrawObjIn<P, Colours256, false>(colour, span, tiles, attr0, attr1, out);
}

// The entries that cover the line being drawn, by priority, in drawing order
// (entry 0 last, so lower numbers end up in front), with the box row each
// shows (under vertical mosaic, the row of its block's first line). Collected once per line, so each of the four priority passes visits
// only these.
struct LineSprite {
    uint8_t Entry;
    uint8_t Row;
};
struct PrioritySprites {
    int Count;
    std::array<LineSprite, 128> Sprites;
};
std::array<PrioritySprites, 4> LineSprites;

// Attribute 0 bit 9: the double-size box of an affine sprite, or the hidden
// flag of a regular one.
bool Hidden(uint32_t attr0) { return (attr0 & 0x300) == 0x200; }
int BoxScale(uint32_t attr0) { return (attr0 & 0x300) == 0x300 ? 2 : 1; }
uint32_t ShapeSize(uint32_t attr0, uint32_t attr1) { return (attr0 >> 14) * 4 + (attr1 >> 14); }
bool HasMosaic(uint32_t attr0) { return attr0 & 0x1000; }

// Height of an entry's bounding box; 0 for hidden entries and shape 3.
int BoxHeight(uint32_t attr0, uint32_t attr1) {
    return Hidden(attr0) ? 0 : ObjHeightTable[ShapeSize(attr0, attr1)] * BoxScale(attr0);
}

}  // namespace

namespace {

// The entries that can appear on screen at all, in drawing order, with their
// vertical placement: decoded from the attributes when object memory differs
// from the copy they were decoded from (in most frames once, after the
// game's update in the vertical blank). Object memory is compared with the
// copy only after the object memory generation moved, not on every line nor
// after palette or tile updates. A sprite whose Y is 160 or more enters from
// the top edge, so its top is Y - 256. Hidden entries, shape 3 and boxes
// wholly above or below the screen are left out.
struct OamCandidate {
    int16_t Top;
    uint8_t Height;  // of the bounding box
    uint8_t Entry;
    uint8_t Priority;
    bool Mosaic;
    bool SemiTransparent;
};
struct OamLayout {
    std::array<uint8_t, OamRamSize> Copy;
    bool Decoded = false;
    uint32_t CheckedGeneration = 0;  // the generation object memory was last compared at
    int Count = 0;
    std::array<OamCandidate, 128> Candidates;
};
OamLayout Layout;

void DecodeOamLayout() {
    std::memcpy(Layout.Copy.data(), OamRam, OamRamSize);
    Layout.Decoded = true;
    Layout.Count = 0;
    for (int i = 127; i >= 0; --i) {
        const uint8_t* attrs = OamRam + 8 * i;
        const uint32_t attr0 = Load16(attrs);
        const int y = static_cast<int>(attr0 & 0xFF);
        const int top = y < ScreenHeight ? y : y - 256;
        const int height = BoxHeight(attr0, Load16(attrs + 2));
        if (height == 0 || top >= ScreenHeight || top + height <= 0) continue;
        Layout.Candidates[Layout.Count++] = {static_cast<int16_t>(top), static_cast<uint8_t>(height),
                                             static_cast<uint8_t>(i),
                                             static_cast<uint8_t>((Load16(attrs + 4) >> 10) & 3), HasMosaic(attr0),
                                             ((attr0 >> 10) & 3) == 1};
    }
}

}  // namespace

bool CollectLineSprites(int line) {
    if (!Layout.Decoded || Layout.CheckedGeneration != ObjectMemoryGeneration) {
        if (!Layout.Decoded || std::memcmp(Layout.Copy.data(), OamRam, OamRamSize) != 0) DecodeOamLayout();
        Layout.CheckedGeneration = ObjectMemoryGeneration;
    }
    for (PrioritySprites& p : LineSprites) p.Count = 0;
    bool semiTransparent = false;
    const int mosaicLine = static_cast<int>(MosaicBlockStart(static_cast<uint32_t>(line), ObjMosaicHeight()));
    for (int n = 0; n < Layout.Count; ++n) {
        const OamCandidate& c = Layout.Candidates[n];
        int row = line - c.Top;
        if (static_cast<uint32_t>(row) >= c.Height) continue;
        if (c.Mosaic) row = std::max(mosaicLine - c.Top, 0);
        PrioritySprites& p = LineSprites[c.Priority];
        p.Sprites[p.Count++] = {c.Entry, static_cast<uint8_t>(row)};
        semiTransparent |= c.SemiTransparent;
    }
    return semiTransparent;
}

template <typename P>
void DrawSprites(int priority, P* out) {
    const uint32_t dispcnt = IoRead16(Reg::DISPCNT);
    const bool oneDimensional = dispcnt & 0x40;
    const bool bitmapMode = (dispcnt & 7) >= 3;
    const int mosaicWidth = static_cast<int>(ObjMosaicWidth()) + 1;
    const bool standardFormat = StandardFormatInUse;
    const PrioritySprites& list = LineSprites[priority];
    for (int n = 0; n < list.Count; ++n) {
        const uint8_t* attrs = OamRam + 8 * list.Sprites[n].Entry;
        const uint32_t attr0 = Load16(attrs), attr1 = Load16(attrs + 2), attr2 = Load16(attrs + 4);

        ObjSpan span;
        const uint32_t shapeSize = ShapeSize(attr0, attr1);
        span.w = ObjWidthTable[shapeSize];
        span.h = ObjHeightTable[shapeSize];
        span.W = span.w * BoxScale(attr0);
        span.H = span.h * BoxScale(attr0);
        span.Row = list.Sprites[n].Row;
        span.MosaicWidth = HasMosaic(attr0) ? mosaicWidth : 1;
        // A sprite whose X is 240 or more enters from the left edge.
        const int x = static_cast<int>(attr1 & 0x1FF);
        if (x < ScreenWidth) {
            span.First = 0;
            span.End = std::min(span.W, ScreenWidth - x);
            span.Screen = x;
        } else {
            if (x + span.W <= 512) continue;
            span.First = 512 - x;
            span.End = span.W;
            span.Screen = 0;
        }

        const bool colours256 = attr0 & 0x2000;
        uint32_t tile = attr2 & 0x3FF;
        if (colours256 && !oneDimensional) tile &= ~1u;
        // In the bitmap modes the lower half of sprite tile memory holds the bitmap.
        if (bitmapMode && tile < 512) continue;
        const ObjColour colour = ChooseObjColour((attr0 >> 10) & 3);
        const ObjTiles tiles{ObjTileBase + tile * 32, oneDimensional ? static_cast<uint32_t>(span.w / 8)
                                                      : colours256   ? 16u
                                                                     : 32u};
        if (colours256) {
            span.Palette = HostPalette.data() + 256;
            DrawObjWith<P, true>(colour, standardFormat, span, tiles, attr0, attr1, out);
        } else {
            span.Palette = HostPalette.data() + 256 + 16 * (attr2 >> 12);
            DrawObjWith<P, false>(colour, standardFormat, span, tiles, attr0, attr1, out);
        }
    }
}

template void DrawSprites<uint16_t>(int, uint16_t*);
template void DrawSprites<uint32_t>(int, uint32_t*);
