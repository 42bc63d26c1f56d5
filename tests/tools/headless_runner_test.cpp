// The headless runner as a program: its command-line contract, and movies
// of the demo cartridge that replay the run they recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <random>

#include "support/headless.h"

namespace {

const std::string Demo = std::string(WG_BUILD_DIR) + "/demo.gba";

class HeadlessRunner : public ::testing::Test {
protected:
    std::filesystem::path Dir;
    void SetUp() override {
        char pattern[] = "/tmp/wg-runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::string PathIn(const char* name) const { return (Dir / name).string(); }
};

TEST_F(HeadlessRunner, SummaryFirstTimeLast) {
    const HeadlessResult r = RunHeadless({Demo, "--frames", "5", "--time", "--disasm", "0x08000000", "1", "arm"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out.rfind("frames=5 cycles=1404480 vcount=228 dispstat=", 0), 0u) << r.Out;
    const size_t lastLine = r.Out.rfind('\n', r.Out.size() - 2);
    EXPECT_EQ(r.Out.compare(lastLine + 1, 9, "frames=5 "), 0) << r.Out;
    EXPECT_NE(r.Out.find("08000000 | EA00002E : B   080000C0"), std::string::npos) << r.Out;
}

TEST_F(HeadlessRunner, RefusalsAreOneLineWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {Demo, "--no-such-option"},
        {Demo, "--frames", "ten"},
        {Demo, "--frames", "-1"},
        {Demo, "--frames"},
        {PathIn("missing.gba")},
        {Demo, "--load-state", PathIn("missing.wgs")},
        {Demo, "--play-movie", PathIn("missing.wgm")},
        {Demo, "--keys", PathIn("missing.txt")},
        {},
    };
    for (const auto& args : cases) {
        const HeadlessResult r = RunHeadless(args);
        EXPECT_EQ(r.Status, 2) << (args.empty() ? "" : args.back());
        if (!args.empty()) {
            EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        }
    }
}

TEST_F(HeadlessRunner, MovieReplaysTheRecordedRunBitForBit) {
    // Keys that change on every frame, then held long enough to split runs.
    std::ofstream keys(PathIn("keys.txt"));
    std::mt19937 random(11);
    for (int frame = 0; frame < 240; ++frame) keys << frame << ' ' << std::hex << (random() & 0x3FF) << std::dec << '\n';
    keys << "240 0011\n";
    keys.close();

    const HeadlessResult recorded = RunHeadless({Demo, "--frames", "400", "--keys", PathIn("keys.txt"),
                                                 "--record-movie", PathIn("run.wgm"), "--screenshot",
                                                 PathIn("recorded.png"), "--save-state", PathIn("recorded.wgs")});
    ASSERT_EQ(recorded.Status, 0) << recorded.Err;
    const HeadlessResult played = RunHeadless({Demo, "--frames", "400", "--play-movie", PathIn("run.wgm"),
                                               "--screenshot", PathIn("played.png"), "--save-state",
                                               PathIn("played.wgs")});
    ASSERT_EQ(played.Status, 0) << played.Err;
    EXPECT_EQ(played.Out, recorded.Out);
    const std::string picture = ReadWholeFile(PathIn("recorded.png"));
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(ReadWholeFile(PathIn("played.png")), picture);

    // Without the movie the keys are missing and the picture differs.
    const HeadlessResult live = RunHeadless({Demo, "--frames", "400", "--screenshot", PathIn("live.png")});
    ASSERT_EQ(live.Status, 0) << live.Err;
    EXPECT_NE(ReadWholeFile(PathIn("live.png")), picture);
}

}  // namespace
