// The headless runner's --wav recording: the virtual device plays one block
// every two frames after the first seven, and the file holds what the
// cartridge plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/headless.h"
#include "temp_dir.h"

namespace {

const std::string Fixture = std::string(WG_ASM_DIR) + "/sound_mix.bin";

int RunFixture(const std::string& options) { return RunHeadless(SplitArgs(Fixture + " " + options)).Status; }

std::vector<int16_t> Side(const std::vector<uint8_t>& wav, int side) {
    std::vector<int16_t> out;
    for (size_t at = 44 + 2 * side; at + 1 < wav.size(); at += 4)
        out.push_back(static_cast<int16_t>(wav[at] | wav[at + 1] << 8));
    return out;
}

// Rising crossings of the midpoint between the extremes, per second.
double Frequency(const std::vector<int16_t>& s, size_t from) {
    int16_t lo = s[from], hi = s[from];
    for (size_t i = from; i < s.size(); ++i) {
        lo = std::min(lo, s[i]);
        hi = std::max(hi, s[i]);
    }
    const int mid = (lo + hi) / 2;
    int rises = 0;
    for (size_t i = from + 1; i < s.size(); ++i) rises += s[i - 1] < mid && s[i] >= mid;
    return rises * 44100.0 / static_cast<double>(s.size() - from);
}

TEST(HeadlessWav, BlocksFollowTheVirtualDevice) {
    TempDir dir;
    ASSERT_FALSE(dir.Path.empty());
    // Frame 0 fills all 7 blocks; the device plays one at every odd frame, and
    // each even frame after it refills one.
    const struct {
        int frames;
        uint32_t blocks;
    } cases[] = {{0, 0}, {1, 7}, {2, 7}, {3, 8}, {4, 8}, {5, 9}, {20, 16}};
    for (const auto& c : cases) {
        const std::string wav = dir.File("run" + std::to_string(c.frames) + ".wav");
        ASSERT_EQ(RunFixture("--frames " + std::to_string(c.frames) + " --wav " + wav), 0);
        const std::vector<uint8_t> f = ReadFileBytes(wav);
        const uint32_t data = c.blocks * 5880;
        EXPECT_EQ(f.size(), 44 + data) << c.frames;
        if (f.size() < 44) continue;
        EXPECT_EQ(Le32(f, 4), 36 + data);
        EXPECT_EQ(Le32(f, 40), data);
    }
}

TEST(HeadlessWav, RecordsTheToneAndTheSampleChannel) {
    TempDir dir;
    ASSERT_FALSE(dir.Path.empty());
    const std::string wav = dir.File("mix.wav");
    ASSERT_EQ(RunFixture("--frames 120 --wav " + wav), 0);
    const std::vector<uint8_t> f = ReadFileBytes(wav);
    ASSERT_EQ(f.size(), 44u + (7 + 59) * 5880u);
    const std::vector<int16_t> left = Side(f, 0);
    const std::vector<int16_t> right = Side(f, 1);
    // Left: channel 3 alone, between levels 0 and 15 * 8 at master volume 7,
    // and only a sample at each edge in between.
    size_t between = 0;
    for (int16_t v : left) {
        ASSERT_TRUE(v >= 0 && v <= 120 * 7 * 4) << v;
        between += v != 0 && v != 120 * 7 * 4;
    }
    EXPECT_LE(between, left.size() * 2 * 440 / 44100 + 2);
    EXPECT_NEAR(Frequency(left, 0), 440.0, 5.0);
    // Right: sample channel A (+-64) averaged with the silent tone side.
    const size_t settled = 7 * 1470;  // the first blocks outrun the emulation and repeat a sample
    for (size_t i = settled; i < right.size(); ++i)
        ASSERT_TRUE(right[i] == 64 * 256 / 2 || right[i] == -64 * 256 / 2) << i << ' ' << right[i];
    EXPECT_NEAR(Frequency(right, settled), 16780000.0 / 1024 / 16, 10.0);
}

TEST(HeadlessWav, UncreatableFileIsRefused) {
    EXPECT_EQ(RunFixture("--frames 1 --wav /nonexistent/folder/x.wav"), 2);
}

}  // namespace
