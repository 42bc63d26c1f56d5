// The all-channel blends of the usual formats against the channel-wise
// blend through the format descriptor: every coefficient pair (17-31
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

}  // namespace
