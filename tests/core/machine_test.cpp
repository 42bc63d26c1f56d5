// The machine's memory map and reset state.
#include <gtest/gtest.h>

#include "core/bus.h"
#include "core/memory.h"
#include "host/options.h"

namespace {

class Machine : public ::testing::Test {
protected:
    void SetUp() override {
        BIOSEnable = 0;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(MachineInit());
    }
    void TearDown() override { MachineShutdown(); }
};

TEST_F(Machine, ResetWithoutSystemRomPlacesIrqReturn) {
    // These two words restore the registers saved on the stack and return from the interrupt with
    // SUBS PC, LR, #4. The word at address 0 shows the 0xFF filler.
    EXPECT_EQ(MemRead32(0x0000002C), 0xE8BD500Fu);
    EXPECT_EQ(MemRead32(0x00000030), 0xE25EF004u);
    EXPECT_EQ(MemRead32(0x00000000), 0xFFFFFFFFu);
    EXPECT_EQ(MemRead16(0x04000000), 0x0080u);
    EXPECT_EQ(MemRead16(0x04000130), 0xFFFFu);
    EXPECT_EQ(MemRead16(0x04000134), 0x8000u);
}

}  // namespace
