// The all-channel colour operations of the usual formats against the
// channel-wise ones through the format descriptor: every coefficient (17-31
// amplify and clamp), random colours and the channel extremes.
#include <gtest/gtest.h>

#include "video/renderer.h"

namespace {

template <typename Fast>
void ExpectSameAsChannelWise(const PixelFormatType& format, uint32_t pixelMask, Fast fast) {
    uint32_t seed = 99;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int differing = 0;
    for (uint32_t eva = 0; eva < 32; ++eva)
        for (uint32_t evb = 0; evb < 32; ++evb)
            for (int i = 0; i < 200; ++i) {
                // Host pixels as the palette makes them, and the extremes.
                uint32_t top = next() & pixelMask, below = next() & pixelMask;
                if (i == 0) top = below = pixelMask;
                if (i == 1) top = pixelMask, below = 0;
                const uint32_t expected = Blend(top, below, format, eva, evb);
                if (fast(top, below, eva, evb) != expected && ++differing <= 5)
                    ADD_FAILURE() << std::hex << "top " << top << " below " << below << std::dec << " eva " << eva
                                  << " evb " << evb;
            }
    EXPECT_EQ(differing, 0);
}

TEST(BlendFormats, Xrgb8888MatchesTheChannelWiseBlend) {
    ExpectSameAsChannelWise(StandardFormat<uint32_t>, 0xFFFFFF, BlendXrgb8888);
}

TEST(BlendFormats, Rgb565MatchesTheChannelWiseBlend) {
    ExpectSameAsChannelWise(StandardFormat<uint16_t>, 0xFFFF, BlendRgb565);
}

// Brighten and darken, every EVY, against the channel-wise forms; the input
// may carry bits outside the channels (the top byte of 0x00RRGGBB).
template <typename Fast, typename Reference>
void ExpectFadeSameAsChannelWise(uint32_t inputMask, uint32_t pixelMask, Fast fast, Reference reference) {
    uint32_t seed = 5;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int differing = 0;
    for (uint32_t evy = 0; evy < 32; ++evy)
        for (int i = 0; i < 2000; ++i) {
            uint32_t q = next() & inputMask;
            if (i == 0) q = pixelMask;
            if (i == 1) q = 0;
            if (fast(q, evy) != reference(q, evy) && ++differing <= 5)
                ADD_FAILURE() << std::hex << "pixel " << q << std::dec << " evy " << evy;
        }
    EXPECT_EQ(differing, 0);
}

TEST(BlendFormats, BrightenAndDarkenMatchTheChannelWiseForms) {
    const PixelFormatType xrgb = StandardFormat<uint32_t>, rgb565 = StandardFormat<uint16_t>;
    ExpectFadeSameAsChannelWise(0xFFFFFFFF, 0xFFFFFF, BrightenXrgb8888,
                                [&](uint32_t q, uint32_t evy) { return Brighten(q, xrgb, evy); });
    ExpectFadeSameAsChannelWise(0xFFFFFFFF, 0xFFFFFF, DarkenXrgb8888,
                                [&](uint32_t q, uint32_t evy) { return Darken(q, xrgb, evy); });
    ExpectFadeSameAsChannelWise(0xFFFF, 0xFFFF, BrightenRgb565,
                                [&](uint32_t q, uint32_t evy) { return Brighten(q, rgb565, evy); });
    ExpectFadeSameAsChannelWise(0xFFFF, 0xFFFF, DarkenRgb565,
                                [&](uint32_t q, uint32_t evy) { return Darken(q, rgb565, evy); });
}

}  // namespace
