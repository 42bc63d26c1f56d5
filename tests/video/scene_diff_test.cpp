// Random scenes against the pictures the renderer drew before it kept
// unchanged lines and fused its compositor: both pixel depths, two frames per
// scene (the second one after a change through the bus, so lines are kept or
// redrawn), every line of both frames in the hash. A scene that differs names
// its seed, which reproduces it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "host/options.h"
#include "video/random_scene.h"

namespace {

constexpr std::array<std::array<uint64_t, 2>, 600> RecordedHashes{{
#include "video/scene_hashes.inc"
}};

TEST(VideoSceneDiff, RandomScenesMatchTheRecordedPictures) {
    BIOSEnable = 0;
    ASSERT_TRUE(MachineInit());
    int differing = 0;
    for (uint32_t depth : {16u, 32u})
        for (uint32_t seed = 0; seed < 300; ++seed) {
            const auto hashes = video_scene::RenderScene(seed, depth);
            const auto& expected = RecordedHashes[(depth == 16 ? 0 : 300) + seed];
            for (int frame = 0; frame < 2; ++frame)
                if (hashes[frame] != expected[frame] && ++differing <= 10)
                    ADD_FAILURE() << "depth " << depth << " seed " << seed << " frame " << frame;
        }
    EXPECT_EQ(differing, 0);
    MachineShutdown();
}

}  // namespace
