// The serial stub: transfers end after a fixed time and may raise IRQ 7.
#include "core/bus.h"
#include "core/interrupts.h"
#include "core/scheduler.h"
#include "support/machine_fixture.h"

namespace {

class Serial : public MachineTest {
protected:
    // Bit 7 of the byte at 0x128: a starting write sets it and the update that ends the transfer
    // clears it.
    bool Busy() const { return IoRegs[0x128] & 0x80; }
    bool Irq() const { return IoRegs[0x202] & 0x80; }
    // Takes an absolute time, not a step. The tests look for completion only after SerialUpdate
    // has run.
    void UpdateAt(uint32_t cycles) {
        TotalCycles = cycles;
        SerialUpdate();
    }
};

TEST_F(Serial, ClockHeldBeforeTheWriteSetsTheDuration) {
    struct Case {
        uint8_t before;
        uint32_t duration;
    };
    for (const Case c : {Case{0x01, 128}, Case{0x00, 1024}}) {
        SerialReset();
        IoRegs[0x128] = c.before;
        IoRegs[0x129] = 0x40;  // interrupt enable
        IoRegs[0x202] = 0;
        TotalCycles = 1000;
        // Both cases write the clock bit as 1, so only the bit held before can explain the
        // different durations.
        MemWrite8(0x04000128, 0x81);
        ASSERT_TRUE(Busy());
        UpdateAt(1000 + c.duration);  // not yet: the end must be passed
        EXPECT_TRUE(Busy()) << c.duration;
        UpdateAt(1000 + c.duration + 1);
        EXPECT_FALSE(Busy()) << c.duration;
        EXPECT_TRUE(Irq()) << c.duration;
    }
}

TEST_F(Serial, NoInterruptWithoutEnable) {
    IoRegs[0x128] = 0x01;
    MemWrite8(0x04000128, 0x81);
    UpdateAt(10000);
    EXPECT_FALSE(Busy());
    EXPECT_FALSE(Irq());
}

// The cancelled transfer would have ended at 1024, so an update at 100000 would show a completion
// left pending.
TEST_F(Serial, CancelledTransferNeverCompletes) {
    IoRegs[0x129] = 0x40;
    MemWrite8(0x04000128, 0x80);
    MemWrite8(0x04000128, 0x00);
    IoRegs[0x128] = 0x00;
    UpdateAt(100000);
    EXPECT_FALSE(Irq());
    // A later start schedules a fresh completion from its own time.
    TotalCycles = 200000;
    MemWrite8(0x04000128, 0x80);
    // Started at 200000 with the clock bit clear, the transfer ends at 200000 + 1024 = 201024:
    // busy at 200500, done at 201025.
    UpdateAt(200500);
    EXPECT_TRUE(Busy());
    UpdateAt(201025);
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(Irq());
}

TEST_F(Serial, StartWhileBusyDoesNotRestart) {
    TotalCycles = 0;
    MemWrite8(0x04000128, 0x80);
    TotalCycles = 900;
    MemWrite8(0x04000128, 0x81);
    // The first start ends at 1024. A restart at 900 would end at 1028 or 1924, and Busy would
    // still be set here.
    UpdateAt(1025);
    EXPECT_FALSE(Busy());
}

TEST_F(Serial, CompletionTimeThatWrapsEndsAtTheNextUpdate) {
    IoRegs[0x129] = 0x40;
    for (uint32_t start : {0xFFFFFFF0u, 0xFFFFFC00u /* start + 1024 wraps to exactly 0 */}) {
        SerialReset();
        IoRegs[0x128] = 0;
        IoRegs[0x202] = 0;
        TotalCycles = start;
        MemWrite8(0x04000128, 0x80);
        // From 0xFFFFFFF0 the end wraps to 0x3F0, already below the clock, so 4 cycles are enough.
        UpdateAt(start + 4);
        EXPECT_FALSE(Busy()) << std::hex << start;
        EXPECT_TRUE(Irq()) << std::hex << start;
    }
}

TEST_F(Serial, RequestInterruptSetsIfWhateverIe) {
    RequestInterrupt(3);
    RequestInterrupt(13);
    // Numbers 3 and 13 give 0x0008 and 0x2000; 14 must leave no bit in IF.
    RequestInterrupt(14);
    EXPECT_EQ(MemRead16(0x04000202), 0x2008u);
    EXPECT_EQ(MemRead16(0x04000200), 0u);
}

}  // namespace
