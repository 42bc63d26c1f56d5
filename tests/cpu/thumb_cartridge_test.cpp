// Outside THUMB test cartridges, run without a system ROM.
//
// The jsmolka THUMB suite keeps the number of the test that failed in R7 (0
// when all passed) and then waits in an endless loop. The FuzzARM cartridges
// check 10,000 random instructions against results recorded on hardware;
// they return from their main program to an endless loop, after a single
// line "End of testing" in the mode 4 frame buffer, or after a screen of
// lines describing the first mismatch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/bus.h"
#include "core/memory.h"
#include "core/scheduler.h"
#include "cpu/cpu.h"
#include "host/options.h"

namespace {

std::vector<uint8_t> ReadImage(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

class ThumbCartridge : public ::testing::Test {
protected:
    void SetUp() override {
        BIOSEnable = 0;
        SkipIntros = 0;
        ASSERT_TRUE(MachineInit());
    }
    void TearDown() override { MachineShutdown(); }

    // Loads the image as the cartridge and resets the machine; false when
    // the test cartridges are not there.
    static bool Boot(const char* relative) {
        const std::vector<uint8_t> image = ReadImage(std::string(WG_ROMS_DIR) + "/" + relative);
        if (image.size() < 4 || image.size() > CartRomSize) return false;
        std::memcpy(CartRom, image.data(), image.size());
        std::memcpy(&SavedRomWord, image.data(), 4);  // reset restores the first word from here
        MachineReset();
        return true;
    }

    // Runs until Pc has stayed on one instruction (an endless loop) for a
    // frame, or at most the given number of frames.
    static void RunUntilIdle(int maxFrames) {
        uint32_t last = ~0u;
        for (int i = 0; i < maxFrames && CpuOk; ++i) {
            RunFrame(false);
            if (CpuState.Pc == last && MemRead32(CpuState.Pc) == 0xEAFFFFFE) return;  // ARM B to itself
            last = CpuState.Pc;
        }
    }

    // Rows of the mode 4 frame buffer (page 0) that hold any lit pixel.
    static int LitRows() {
        int rows = 0;
        for (int y = 0; y < 160; ++y) {
            bool lit = false;
            for (int x = 0; x < 240 && !lit; ++x) lit = VideoRam[y * 240 + x] != 0;
            rows += lit;
        }
        return rows;
    }
};

// Tests 1 to 203 pass. Test 204 loads a word from an address with bit 0
// set and expects the word rotated by 8 bits; this machine's loads follow the
// bus rules and do not rotate, so the suite stops there. (With rotation, the
// remaining failures would be the empty register lists of tests 227-229 and
// the base register stored after write-back in tests 230-231, forms this
// machine also handles in its own simpler way.)
TEST_F(ThumbCartridge, JsmolkaThumbSuiteRunsUpToTheRotatedLoad) {
    if (!Boot("tests/jsmolka/thumb__thumb.gba")) GTEST_SKIP() << "test cartridges not found";
    RunUntilIdle(120);
    EXPECT_EQ(CpuOk, 1) << CpuMessage;
    EXPECT_EQ(CpuState.R[7], 204u) << "number of the failed test";
}

class FuzzCartridge : public ThumbCartridge, public ::testing::WithParamInterface<const char*> {};

TEST_P(FuzzCartridge, EndsTesting) {
    if (!Boot(GetParam())) GTEST_SKIP() << "test cartridges not found";
    RunUntilIdle(6000);
    EXPECT_EQ(CpuOk, 1) << CpuMessage;
    EXPECT_EQ(MemRead32(CpuState.Pc), 0xEAFFFFFEu) << "not in the final loop";
    const int rows = LitRows();
    EXPECT_GT(rows, 0);
    EXPECT_LE(rows, 8) << "more than one line of text: a mismatch is reported";
}

INSTANTIATE_TEST_SUITE_P(Thumb, FuzzCartridge,
                         ::testing::Values("tests/fuzzarm/THUMB_Any.gba", "tests/fuzzarm/THUMB_DataProcessing.gba"));

}  // namespace
