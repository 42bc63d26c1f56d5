// Faults that show only after long runs (found by the soak of every test
// cartridge for 100,000 frames under the sanitizers).
#include <gtest/gtest.h>

#include <climits>

#include "core/bus.h"
#include "core/scheduler.h"
#include "reliability_fixture.h"

namespace {

using LongRun = ReliabilityTest;

// A halted processor pays no DMA cycles, so a game that halts while a
// transfer runs every line owes more and more: after about two hours of
// such frames the count reached 2^31 and overflowed. It now stops at the
// largest value.
TEST_F(LongRun, OwedDmaCyclesStopAtTheLargestCount) {
    StallCycles = INT32_MAX - 10;
    // DMA3: 16 words from work RAM to work RAM, now.
    MemWrite32(0x040000D4, 0x03000000);
    MemWrite32(0x040000D8, 0x03001000);
    MemWrite32(0x040000DC, 0x84000010);
    EXPECT_EQ(StallCycles, INT32_MAX);
    StallCycles = 0;
    MemWrite32(0x040000DC, 0x84000010);
    EXPECT_GT(StallCycles, 0);
    EXPECT_LT(StallCycles, 1000);
}

}  // namespace
