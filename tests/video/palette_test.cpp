// Palette conversion to host pixels, the palette-view pictures and the nibble table.
#include "tests/video/video_fixture.h"

namespace video_test {
namespace {

class Palette : public VideoTest {};

TEST_P(Palette, WhiteFillsTheTopOfEachChannel) {
    MemWrite16(0x05000006, 0x7FFF);  // entry 3
    // Each 5-bit channel is shifted up and its low bits stay zero, so white falls short of all
    // ones: green 31 becomes 62 of 63 at depth 16, and every channel becomes 248 at depth 32.
    EXPECT_EQ(HostPalette[3], Depth() == 16 ? 0xFFDFu : 0xF8F8F8u);
}

TEST_P(Palette, ConversionExamples) {
    const uint32_t samples[] = {0x0000, 0x001F, 0x03E0, 0x7C00, 0x1234, 0x0421};
    for (uint32_t v : samples) {
        SetColour(257, v);
        EXPECT_EQ(HostPalette[257], HostOf(v)) << std::hex << v;
        SetColour(257, v | 0x8000);  // bit 15 is ignored
        EXPECT_EQ(HostPalette[257], HostOf(v)) << std::hex << v;
    }
}

TEST_P(Palette, ByteWritesConvertTheWholeColour) {
    RawByteWrites = 1;
    // Only the addressed byte may change: the low byte is still 0 here, which gives 0x7C00, and
    // the next write must keep this 0x7C to give 0x7C1F.
    MemWrite8(0x05000011, 0x7C);  // high byte of entry 8: blue
    EXPECT_EQ(HostPalette[8], HostOf(0x7C00));
    MemWrite8(0x05000010, 0x1F);  // low byte: red
    EXPECT_EQ(HostPalette[8], HostOf(0x7C1F));
    RawByteWrites = 0;
}

TEST_P(Palette, AnUnchangedByteIsNotConvertedAgain) {
    SetColour(5, 0x1234);
    // A marker no conversion of 0x1234 gives, so its survival shows that the equal write was
    // skipped.
    HostPalette[5] = 0xDEAD;  // would be overwritten by a conversion
    SetColour(5, 0x1234);
    EXPECT_EQ(HostPalette[5], 0xDEADu);
    SetColour(5, 0x1235);
    EXPECT_EQ(HostPalette[5], HostOf(0x1235));
}

TEST_P(Palette, RebuildAfterADirectRestore) {
    // A save state restores palette RAM without the hook.
    for (uint32_t i = 0; i < 512; ++i) Store16(PaletteRam + 2 * i, static_cast<uint16_t>(PaletteColour(i)));
    // Still 0 because Store16 bypasses the conversion; the values below can then only come from
    // the rebuild.
    EXPECT_EQ(HostPalette[100], 0u);
    RebuildHostPalette();
    for (uint32_t i : {0u, 1u, 255u, 256u, 511u}) EXPECT_EQ(HostPalette[i], HostIndex(i)) << i;
}

TEST_P(Palette, FormatChangeRebuildsAllEntries) {
    FillPalette();
    // Palette RAM is not written after this, so the new host values must come from the format
    // change alone.
    Lend(Depth() == 16 ? 32 : 16);
    const uint32_t other = Depth() == 16 ? 32 : 16;
    for (uint32_t i = 1; i < 512; ++i) ASSERT_EQ(HostPalette[i], Host(other, PaletteColour(i))) << i;
}

TEST_P(Palette, FiveFiveFiveIsAPlainRepacking) {
    FrameBufferDesc desc = Desc;
    desc.BitsPerPixel = 16;
    desc.RedMask = 0x7C00;
    desc.GreenMask = 0x03E0;
    desc.BlueMask = 0x001F;
    SetFrameBuffer(desc);
    // Red and blue trade places and green keeps its five bits, giving 0x5224.
    SetColour(9, 0x1234);  // r 0x14, g 0x11, b 0x04
    EXPECT_EQ(HostPalette[9], 0x14u << 10 | 0x11u << 5 | 0x04u);
}

INSTANTIATE_TEST_SUITE_P(, Palette, BothDepths(), DepthName);

class PaletteViews : public VideoTest {};

TEST_P(PaletteViews, SwatchGrids) {
    for (auto [fill, first] : {std::pair{&FillBgPaletteView, 0}, std::pair{&FillObjPaletteView, 256}}) {
        fill();
        // Swatches are 10 pixels square, 16 to a row, so a pixel holds first + row / 10 * 16 +
        // column / 10; (159, 159) gives first + 255.
        const auto at = [](int row, int column) { return PaletteViewImage[row * PaletteViewStride + column]; };
        EXPECT_EQ(at(0, 0), first);
        EXPECT_EQ(at(9, 9), first);
        EXPECT_EQ(at(0, 10), first + 1);
        EXPECT_EQ(at(10, 0), first + 16);
        EXPECT_EQ(at(159, 159), first + 255);
        EXPECT_EQ(at(0, 160), 0);  // outside the grid
        EXPECT_EQ(at(160, 0), 0);
    }
}

TEST_P(PaletteViews, RgbTable) {
    SetColour(2, 0x7FFF);
    SetColour(511, 0x0C21);  // r 1, g 1, b 3
    // The table is filled by this call, so the colours have to be set before it.
    BuildPaletteRgbTable();
    EXPECT_EQ(PaletteRgbTable[2], (std::array<uint8_t, 3>{248, 248, 248}));
    EXPECT_EQ(PaletteRgbTable[511], (std::array<uint8_t, 3>{8, 8, 24}));
    EXPECT_EQ(PaletteRgbTable[0], (std::array<uint8_t, 3>{0, 0, 0}));
}

// These views hold palette indices and 8-bit channels, not host pixels, so one depth is enough.
INSTANTIATE_TEST_SUITE_P(, PaletteViews, ::testing::Values(32u), DepthName);

}  // namespace
}  // namespace video_test
