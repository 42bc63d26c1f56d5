// Sample channels A and B: storage at the output rate, reset, full and empty
// rings, and the refill requests paced by timer overflows.
#include <vector>

#include "core/timers.h"
#include "sound/fifo.h"
#include "sound_fixture.h"

namespace {

class FifoTest : public SoundTest {
protected:
    // Timer t overflows every period cycles (prescaler 1).
    static void SetTimer(int t, uint32_t period) {
        const uint32_t base = 0x04000100 + 4 * t;
        MemWrite16(base, static_cast<uint16_t>(0x10000 - period));
        MemWrite16(base + 2, 0x0080);
        ASSERT_EQ(TimerPeriod(t), period);
    }
    // Written bytes minus those the ring already held.
    static uint32_t StoredBy(int channel, uint8_t v) {
        const uint32_t before = Fifo[channel].Count;
        SoundReg(channel ? 0xA4 : 0xA0, v);
        return Fifo[channel].Count - before;
    }
};

TEST_F(FifoTest, BytesRepeatToTheOutputRate) {
    // One output sample lasts 16780000 / 44100 = 380.5 cycles.
    const struct {
        uint32_t period;
        uint32_t fewest, most;
    } cases[] = {{1024, 2, 3}, {380, 0, 1}, {2048, 5, 6}};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(SetTimer(0, c.period));
        SoundReg(0x83, 0x0B);  // A on both sides, timer 0, reset
        Fifo[0].RateAccumulator = 0;
        uint32_t total = 0;
        for (int i = 0; i < 1000; ++i) {
            const uint32_t n = StoredBy(0, static_cast<uint8_t>(i));
            EXPECT_GE(n, c.fewest);
            EXPECT_LE(n, c.most);
            total += n;
        }
        // 1000 bytes cover 1000 periods: that many cycles in output samples.
        EXPECT_EQ(total, static_cast<uint32_t>(1000ull * c.period * 65536 / 24936373)) << c.period;
    }
}

TEST_F(FifoTest, PeriodsBeyondSixteenBitsStillStore) {
    // 0x10000 cycles and more do not fit the 32-bit fraction of a period;
    // they must still give their 172 and more samples per byte.
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 0x10000));
    SoundReg(0x83, 0x0B);
    EXPECT_EQ(StoredBy(0, 0x40), 172u);
    MemWrite16(0x04000102, 0x0083);  // prescaler 1024: one byte fills the ring
    ASSERT_EQ(TimerPeriod(0), 0x4000000u);
    SoundReg(0x83, 0x0B);
    EXPECT_EQ(StoredBy(0, 0x40), FifoRingSize);
}

TEST_F(FifoTest, TimerSelectBitsChooseTheTimer) {
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 380));
    ASSERT_NO_FATAL_FAILURE(SetTimer(1, 3800));
    SoundReg(0x83, 0x33 | 0x40);  // A on timer 0, B on timer 1
    Fifo[0].RateAccumulator = Fifo[1].RateAccumulator = 0;
    EXPECT_EQ(StoredBy(1, 0x10), 9u);
    EXPECT_EQ(StoredBy(0, 0x10), 0u);
    EXPECT_EQ(StoredBy(0, 0x10), 1u);
}

// Each sample channel follows its own timer-select bit, for the bytes it
// stores and for the overflows that ask for a refill.
TEST_F(FifoTest, EachChannelIsPacedByItsOwnTimer) {
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 380));
    ASSERT_NO_FATAL_FAILURE(SetTimer(1, 3800));
    const uint32_t storedPerByte[2] = {0, 9};  // first byte of a reset channel on timer 0 or 1
    for (int timerA : {0, 1})
        for (int timerB : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "A on timer " << timerA << ", B on timer " << timerB);
            SoundReg(0x83, static_cast<uint8_t>(0x33 | 0x88 | timerA << 2 | timerB << 6));
            Fifo[0].RateAccumulator = Fifo[1].RateAccumulator = 0;
            EXPECT_EQ(StoredBy(0, 0x10), storedPerByte[timerA]);
            EXPECT_EQ(StoredBy(1, 0x10), storedPerByte[timerB]);
            for (int timer : {0, 1}) {
                FifoTimerOverflow(timer);
                EXPECT_EQ(Fifo[0].DmaCountdown, timerA <= timer ? 15u : 0u) << "overflow of timer " << timer;
                EXPECT_EQ(Fifo[1].DmaCountdown, timerB <= timer ? 15u : 0u) << "overflow of timer " << timer;
            }
        }
}

TEST_F(FifoTest, ResetBitEmptiesTheRingAndReadsBackClear) {
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 1024));
    SoundReg(0x83, 0x33);
    for (int i = 0; i < 20; ++i) {
        SoundReg(0xA0, 0x55);
        SoundReg(0xA4, 0x66);
    }
    ASSERT_GT(Fifo[0].Count, 0u);
    SoundReg(0x83, 0x33 | 0x08);
    EXPECT_EQ(Fifo[0].Count, 0u);
    EXPECT_EQ(Fifo[0].WritePos, 0u);
    EXPECT_EQ(Fifo[0].ReadPos, 0u);
    for (uint8_t b : Fifo[0].Ring) ASSERT_EQ(b, 0);
    EXPECT_GT(Fifo[1].Count, 0u);
    EXPECT_EQ(SoundRegRead(0x83), 0x33);
    SoundReg(0x83, 0xBB);
    EXPECT_EQ(Fifo[1].Count, 0u);
    EXPECT_EQ(SoundRegRead(0x83), 0x33);
    EXPECT_EQ(Fifo[0].Active, 1u);  // the reset is followed by the new enables
}

TEST_F(FifoTest, FifoRegisterBytesAreSamplesLowestAddressFirst) {
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 2048));
    SoundReg(0x83, 0x0B);
    Fifo[0].RateAccumulator = 0;
    MemWrite32(0x040000A0, 0x44332211);
    std::vector<uint8_t> heard;
    FifoRead(0);  // the ring's zero at position 0
    while (Fifo[0].Count > 0) heard.push_back(FifoRead(0));
    ASSERT_GE(heard.size(), 20u);
    EXPECT_EQ(heard.front(), 0x11);
    EXPECT_EQ(heard.back(), 0x44);
    for (size_t i = 1; i < heard.size(); ++i) EXPECT_GE(heard[i], heard[i - 1]);
}

TEST_F(FifoTest, EmptyRingRepeatsTheLastSample) {
    EXPECT_EQ(FifoRead(0), 0);  // nothing written after the reset
    EXPECT_EQ(FifoRead(0), 0);
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 1024));
    SoundReg(0x83, 0x0B);
    SoundReg(0xA0, 0x11);
    SoundReg(0xA0, 0x22);
    EXPECT_EQ(FifoRead(0), 0x00);
    uint8_t last = 0;
    while (Fifo[0].Count > 0) last = FifoRead(0);
    EXPECT_EQ(last, 0x22);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(FifoRead(0), 0x22);
    EXPECT_EQ(Fifo[0].Count, 0u);
}

TEST_F(FifoTest, FullRingDropsUntilRead) {
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 1024));
    SoundReg(0x83, 0x0B);
    while (Fifo[0].Count < FifoRingSize) SoundReg(0xA0, 0x7F);
    const auto ring = Fifo[0].Ring;
    const uint32_t writePos = Fifo[0].WritePos;
    for (int i = 0; i < 100; ++i) SoundReg(0xA0, 0x01);
    EXPECT_EQ(Fifo[0].Count, FifoRingSize);
    EXPECT_EQ(Fifo[0].WritePos, writePos);
    EXPECT_EQ(Fifo[0].Ring, ring);
    for (int i = 0; i < 5; ++i) FifoRead(0);
    while (StoredBy(0, 0x01) == 0) {
    }
    EXPECT_GT(Fifo[0].Count, FifoRingSize - 5);
    EXPECT_LE(Fifo[0].Count, FifoRingSize);
    EXPECT_EQ(Fifo[0].Ring[Fifo[0].WritePos], 0x01);
}

TEST_F(FifoTest, InactiveChannelDropsWrites) {
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 1024));
    SoundReg(0x83, 0x30);  // only B
    for (int i = 0; i < 10; ++i) {
        SoundReg(0xA0, 0x12);
        SoundReg(0xA4, 0x34);
    }
    EXPECT_EQ(Fifo[0].Count, 0u);
    EXPECT_EQ(Fifo[0].Ring[1], 0);
    EXPECT_GT(Fifo[1].Count, 0u);
}

TEST_F(FifoTest, RefillIsRequestedOnEverySixteenthMatchingOverflow) {
    SoundReg(0x83, 0x33 | 0x40);  // A on timer 0, B on timer 1
    FifoTimerOverflow(0);
    EXPECT_EQ(Fifo[0].DmaCountdown, 15u);
    EXPECT_EQ(Fifo[1].DmaCountdown, 0u);
    for (uint32_t left = 14;; --left) {
        FifoTimerOverflow(0);
        EXPECT_EQ(Fifo[0].DmaCountdown, left);
        if (left == 0) break;
    }
    FifoTimerOverflow(0);
    EXPECT_EQ(Fifo[0].DmaCountdown, 15u);
    FifoTimerOverflow(1);
    EXPECT_EQ(Fifo[1].DmaCountdown, 15u);
    EXPECT_EQ(Fifo[0].DmaCountdown, 15u);
    SoundReg(0x83, 0x00);  // inactive channels ask for nothing
    FifoTimerOverflow(0);
    EXPECT_EQ(Fifo[0].DmaCountdown, 15u);
}

TEST_F(FifoTest, RefillRequestRunsTheSoundDma) {
    ASSERT_NO_FATAL_FAILURE(SetTimer(0, 1024));
    for (uint32_t i = 0; i < 16; ++i) MemWrite8(0x02000000 + i, static_cast<uint8_t>(0x10 + i));
    SoundReg(0x83, 0x0B);
    Fifo[0].RateAccumulator = 0;
    MemWrite32(0x040000BC, 0x02000000);  // DMA1 source
    MemWrite32(0x040000C0, 0x040000A0);  // FIFO_A
    MemWrite16(0x040000C4, 4);
    MemWrite16(0x040000C6, 0xB600);  // enable, sound FIFO timing, words, repeat, fixed destination
    FifoTimerOverflow(0);
    // 16 bytes, each repeated for one timer period.
    EXPECT_EQ(Fifo[0].Count, static_cast<uint32_t>(16ull * 1024 * 65536 / 24936373));
    FifoRead(0);
    EXPECT_EQ(FifoRead(0), 0x10);
}

}  // namespace
