// Affine backgrounds: clipping and wrap, scaling, negative reference points,
// the reference point from line to line, and mosaic.
#include "tests/video/video_fixture.h"

namespace video_test {
namespace {

constexpr uint32_t CharBlock = 1, ScreenBlock = 24;

// The map is filled completely: cell (cx, cy) of a map n cells wide shows
// tile (cx + cy * n) AND 255, and pixel (x, y) of tile t has value
// 1 + (t * 64 + y * 8 + x) mod 255, never 0.
uint32_t TileOf(uint32_t size, uint32_t bx, uint32_t by) { return ((bx / 8) + (by / 8) * (size / 8)) & 255; }
uint32_t ValueAt(uint32_t size, uint32_t bx, uint32_t by) {
    return 1 + (TileOf(size, bx, by) * 64 + (by & 7) * 8 + (bx & 7)) % 255;
}

class AffineBackground : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        FillPalette();
    }
    // Fills BG bg's map and tiles; size code 0-3 (128 to 1024 pixels).
    void Build(int bg, uint32_t sizeCode, uint32_t extra = 0, uint32_t mode = 2) {
        Size = 128u << sizeCode;
        for (uint32_t t = 0; t < 256; ++t)
            for (uint32_t i = 0; i < 64; ++i) VideoRam[CharBlock * 0x4000 + t * 64 + i] = static_cast<uint8_t>(1 + (t * 64 + i) % 255);
        const uint32_t cells = Size / 8;
        for (uint32_t cy = 0; cy < cells; ++cy)
            for (uint32_t cx = 0; cx < cells; ++cx)
                VideoRam[(ScreenBlock * 0x800 + cy * cells + cx) & 0x1FFFF] = static_cast<uint8_t>(TileOf(Size, cx * 8, cy * 8));
        Write16(BG0CNT + 2 * bg, CharBlock << 2 | ScreenBlock << 8 | sizeCode << 14 | extra);
        Write16(DISPCNT, mode | 0x100u << bg);
    }
    uint32_t Expected(uint32_t bx, uint32_t by) const { return HostIndex(ValueAt(Size, bx, by)); }
    static void Affine(int bg, int32_t pa, int32_t pb, int32_t pc, int32_t pd, int32_t x, int32_t y) {
        const uint32_t regs = BG2PA + 0x10 * static_cast<uint32_t>(bg - 2);
        Write16(regs + 0, static_cast<uint32_t>(pa));
        Write16(regs + 2, static_cast<uint32_t>(pb));
        Write16(regs + 4, static_cast<uint32_t>(pc));
        Write16(regs + 6, static_cast<uint32_t>(pd));
        Write32(regs + 8, static_cast<uint32_t>(x) & 0x0FFFFFFF);
        Write32(regs + 12, static_cast<uint32_t>(y) & 0x0FFFFFFF);
    }
    uint32_t Size = 128;
};

TEST_P(AffineBackground, IdentityWithoutWrapClipsAtTheMapEdge) {
    Build(2, 0);
    RenderFrame();
    EXPECT_EQ(Pixel(0, 0), Expected(0, 0));
    EXPECT_EQ(Pixel(127, 5), Expected(127, 5));
    EXPECT_EQ(Pixel(128, 5), HostOf(0));
    EXPECT_EQ(Pixel(239, 5), HostOf(0));
    EXPECT_EQ(Pixel(40, 127), Expected(40, 127));
    EXPECT_EQ(Pixel(40, 128), HostOf(0));
    EXPECT_EQ(Pixel(40, 159), HostOf(0));
}

TEST_P(AffineBackground, IdentityWithWrapRepeats) {
    Build(2, 0, 0x2000);
    RenderFrame();
    for (uint32_t k : {0u, 57u, 111u}) EXPECT_EQ(Pixel(128 + static_cast<int>(k), 9), Expected(k, 9)) << k;
    for (uint32_t m : {0u, 13u, 31u}) EXPECT_EQ(Pixel(5, 128 + static_cast<int>(m)), Expected(5, m)) << m;
}

TEST_P(AffineBackground, HalfStepsShowTwiceTheSize) {
    Build(2, 1);
    Affine(2, 0x80, 0, 0, 0x80, 0, 0);
    RenderFrame();
    for (uint32_t k : {0u, 1u, 60u, 119u}) {
        EXPECT_EQ(Pixel(2 * static_cast<int>(k), 21), Expected(k, 10)) << k;
        EXPECT_EQ(Pixel(2 * static_cast<int>(k) + 1, 21), Expected(k, 10)) << k;
    }
}

TEST_P(AffineBackground, NegativeReferenceWithoutWrap) {
    Build(2, 1);
    Affine(2, 0x100, 0, 0, 0x100, -16 * 256, 0);
    RenderFrame();
    EXPECT_EQ(Pixel(0, 0), HostOf(0));
    EXPECT_EQ(Pixel(15, 0), HostOf(0));
    EXPECT_EQ(Pixel(16, 0), Expected(0, 0));
}

TEST_P(AffineBackground, NegativeReferenceWithWrap) {
    Build(2, 1, 0x2000);
    Affine(2, 0x100, 0, 0, 0x100, -16 * 256, 0);
    RenderFrame();
    EXPECT_EQ(Pixel(0, 3), Expected(240, 3));
    EXPECT_EQ(Pixel(16, 3), Expected(0, 3));
}

TEST_P(AffineBackground, MapBytesAreWholeTileNumbers) {
    Build(3, 0);
    VideoRam[ScreenBlock * 0x800] = 200;  // cell 0: tile 200, no flip bits
    Render(0);
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(Pixel(static_cast<int>(x), 0), HostIndex(1 + (200 * 64 + x) % 255));
}

TEST_P(AffineBackground, ModeTwoSwitches) {
    Build(2, 0);
    ShowBg2 = 0;
    Render(0);
    EXPECT_EQ(Pixel(0, 0), Expected(0, 0));
    ShowBg2 = 1;
    ShowAllBg = 0;
    Bg2RefReload = 1;
    Render(0);
    EXPECT_EQ(Pixel(0, 0), HostOf(0));
}

TEST_P(AffineBackground, ModeOneDrawsBg2AsAffine) {
    Build(2, 0, 0, 1);
    Affine(2, 0x100, 0, 0, 0x100, 3 * 256, 0);
    Render(0);
    EXPECT_EQ(Pixel(0, 0), Expected(3, 0));
    EXPECT_EQ(Pixel(125, 0), HostOf(0));
}

TEST_P(AffineBackground, MosaicCoarsensBothDirections) {
    Build(2, 0, 0x40);
    Write16(MOSAIC, 0x33);  // 4 x 4 blocks
    RenderFrame();
    EXPECT_EQ(Pixel(0, 1), Expected(0, 0));  // lines 1-3 repeat line 0
    EXPECT_EQ(Pixel(3, 3), Expected(0, 0));
    EXPECT_EQ(Pixel(4, 1), Expected(4, 0));
    EXPECT_EQ(Pixel(127, 2), Expected(124, 0));
    EXPECT_EQ(Pixel(6, 4), Expected(4, 4));
    EXPECT_EQ(Pixel(6, 7), Expected(4, 4));
    // The block at 128 starts on a transparent column and takes the backdrop.
    EXPECT_EQ(Pixel(128, 2), HostOf(0));
    // Without the background's mosaic bit the sizes change nothing.
    Write16(BG0CNT + 4, CharBlock << 2 | ScreenBlock << 8);
    RenderFrame();
    EXPECT_EQ(Pixel(3, 3), Expected(3, 3));
}

// Under vertical mosaic the point still moves on every drawn line; only the
// sampling is held over each block, so the next block starts where the lines
// below the first left the point.
TEST_P(AffineBackground, VerticalMosaicHoldsTheReferencePointOverABlock) {
    Build(2, 1, 0x40);
    Affine(2, 0x100, 0x100, 0, 0x200, 0, 0);  // each line one pixel right, two down
    Write16(MOSAIC, 0x20);                     // blocks of 3 lines, 1 column
    for (uint32_t line = 0; line < 7; ++line) Render(line);
    for (int line : {0, 1, 2}) EXPECT_EQ(Pixel(10, line), Expected(10, 0)) << line;
    for (int line : {3, 4, 5}) EXPECT_EQ(Pixel(10, line), Expected(13, 6)) << line;
    EXPECT_EQ(Pixel(10, 6), Expected(16, 12));
    // A frame whose first drawn line is inside a block samples that line's
    // own point, not the one held from the previous frame.
    Bg2RefReload = 1;
    Affine(2, 0x100, 0x100, 0, 0x200, 0, 20 * 256);
    Render(1);
    EXPECT_EQ(Pixel(10, 1), Expected(10, 20));
    Render(2);
    EXPECT_EQ(Pixel(10, 2), Expected(10, 20));
    Render(3);
    EXPECT_EQ(Pixel(10, 3), Expected(12, 24));
}

TEST_P(AffineBackground, ReferencePointMovesByPbPdPerDrawnLine) {
    Build(2, 1);
    Affine(2, 0x100, 0x100, 0, 0x200, 0, 0);  // each line one pixel right, two down
    for (uint32_t line = 0; line < 4; ++line) Render(line);
    EXPECT_EQ(Pixel(0, 3), Expected(3, 6));
    EXPECT_EQ(Pixel(10, 3), Expected(13, 6));
    // A line on which the background is not drawn does not move the point.
    Write16(DISPCNT, 2);
    Render(4);
    Write16(DISPCNT, 2 | 0x400);
    Render(5);
    EXPECT_EQ(Pixel(0, 5), Expected(4, 8));
}

TEST_P(AffineBackground, WriteInHorizontalBlankReloadsBothCoordinates) {
    Build(2, 1);
    Affine(2, 0x100, 0, 0, 0x100, 0, 5 * 256);
    for (uint32_t line = 0; line < 3; ++line) Render(line);
    EXPECT_EQ(Pixel(0, 2), Expected(0, 7));
    IoRegs[DISPSTAT] |= 0x02;  // in horizontal blank
    Write32(BG2X, 10 * 256);
    IoRegs[DISPSTAT] &= ~0x02;
    Render(3);
    EXPECT_EQ(Pixel(0, 3), Expected(10, 5));  // X new, Y from the register
    Render(4);
    EXPECT_EQ(Pixel(0, 4), Expected(10, 6));
    Write32(BG2X, 20 * 256);  // outside horizontal blank: no effect until the next frame
    Render(5);
    EXPECT_EQ(Pixel(0, 5), Expected(10, 7));
}

TEST_P(AffineBackground, Bg3HasItsOwnReferencePoint) {
    Build(3, 1);
    Write16(BG0CNT + 4, CharBlock << 2 | ScreenBlock << 8 | 1 << 14 | 1);  // BG2 behind BG3
    Affine(3, 0x100, 0, 0, 0x100, 0, 0);
    Affine(2, 0x100, 0, 0, 0x100, 0, 0);
    Write16(DISPCNT, 2 | 0x800);
    for (uint32_t line = 0; line < 3; ++line) Render(line);
    Write16(DISPCNT, 2 | 0x400);  // only BG2 from here: it starts at the frame's first line
    Render(3);
    EXPECT_EQ(Pixel(0, 3), Expected(0, 0));
    Write16(DISPCNT, 2 | 0x800);
    Render(4);
    EXPECT_EQ(Pixel(0, 4), Expected(0, 3));
}

INSTANTIATE_TEST_SUITE_P(, AffineBackground, BothDepths(), DepthName);

}  // namespace
}  // namespace video_test
