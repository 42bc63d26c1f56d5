// Channel 3 (wave table) and channel 4 (noise).
#include <algorithm>
#include <set>

#include "sound/channels.h"
#include "sound_fixture.h"

namespace {

using WaveChannelTest = SoundTest;
using NoiseChannelTest = SoundTest;

// The 16 registers hold 32 steps, so one byte sets a repeating pair: 0xF0 alternates between 15
// and 0.
void FillWaveTable(uint8_t byte) {
    for (uint32_t offset = 0x90; offset <= 0x9F; ++offset) SoundReg(offset, byte);
}

// Playback is switched on first, because a restart without it does nothing. The frequency has 11
// bits: 1500 (0x5DC) writes 0xDC to 0x74 and 0x85 to 0x75, where bit 7 restarts the channel.
void StartChannel3(int frequency, uint8_t volume) {
    SoundReg(0x70, 0x80);
    SoundReg(0x73, volume);
    SoundReg(0x74, static_cast<uint8_t>(frequency));
    SoundReg(0x75, static_cast<uint8_t>(0x80 | (frequency >> 8)));
}

TEST_F(WaveChannelTest, WaveRamHoldsTwoStepsPerByteHighNibbleFirst) {
    EXPECT_EQ(Channel3.Table, WaveTableAtReset);
    EXPECT_EQ(Channel3.Table[15], 15);
    EXPECT_EQ(Channel3.Table[16], 0);
    // Register 0x90 + n fills steps 2n and 2n + 1, so 0x9F lands in steps 30 and 31.
    SoundReg(0x90, 0xAB);
    SoundReg(0x9F, 0x3C);
    EXPECT_EQ(Channel3.Table[0], 0xA);
    EXPECT_EQ(Channel3.Table[1], 0xB);
    EXPECT_EQ(Channel3.Table[30], 0x3);
    EXPECT_EQ(Channel3.Table[31], 0xC);
}

TEST_F(WaveChannelTest, PeriodIsHalfTheSquareRate) {
    // 32 steps per cycle of 131072 / (2048 - x) / 2 Hz.
    const struct {
        int x;
        // One output sample is worth 20480 period units. For x = 0 the wave runs at 32 Hz, or 1024
        // steps a second, and 44100 * 20480 / 1024 = 882000. For 2047 the exact quotient is about
        // 430.66, which is cut to 430.
        int32_t period;
    } cases[] = {{0, 882000}, {1024, 441000}, {2047, 430}};
    for (const auto& c : cases) {
        StartChannel3(c.x, 0x20);
        EXPECT_EQ(Channel3.Period, c.period) << c.x;
    }
}

TEST_F(WaveChannelTest, VolumeCodesShiftTheSteps) {
    EnableTones(0x44);
    // With all steps at 15 the expected level does not depend on the position in the table.
    FillWaveTable(0xFF);
    const struct {
        uint8_t code;  // SOUND3CNT_H high byte
        // A step counts 8 units after its shift: 15 gives 120, 15 >> 1 = 7 gives 56, and 15 >> 2 =
        // 3 gives 24. Code 0xE0 matches 0x60, so the top bit changes nothing.
        int32_t level;
    } cases[] = {{0x00, 0}, {0x20, 120}, {0x40, 56}, {0x60, 24}, {0xE0, 24}};
    for (const auto& c : cases) {
        StartChannel3(0, c.code);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(Channel3Sample().Right, c.level) << int(c.code);
    }
}

TEST_F(WaveChannelTest, VolumeCodeZeroIsSilentButKeepsStepping) {
    EnableTones(0x44);
    StartChannel3(2000, 0x00);
    // A slower period latched earlier may hold for up to 32 more steps.
    std::set<int32_t> positions;
    // At x = 2000 the channel moves almost one step per sample. Even 32 steps at the slowest
    // period, about 43 samples each, take fewer than 1400 samples, which leaves enough to visit
    // all positions.
    for (int i = 0; i < 3000; ++i) {
        const StereoValue v = Channel3Sample();
        EXPECT_EQ(v.Right, 0);
        EXPECT_EQ(v.Left, 0);
        positions.insert(Channel3.Position);
    }
    EXPECT_EQ(positions.size(), 32u);
}

TEST_F(WaveChannelTest, OutputIsNeverNegative) {
    EnableTones(0x44);
    for (uint8_t byte : {0x0F, 0xF0, 0x5A, 0x00}) {
        FillWaveTable(byte);
        for (int x : {0, 1500, 2047}) {
            StartChannel3(x, 0x20);
            for (int i = 0; i < 500; ++i) {
                const int32_t v = Channel3Sample().Left;
                EXPECT_GE(v, 0);
                EXPECT_LE(v, 120);
            }
        }
    }
}

TEST_F(WaveChannelTest, RestartNeedsPlaybackOn) {
    EnableTones(0x44);
    SoundReg(0x70, 0x00);
    SoundReg(0x75, 0x80);
    EXPECT_EQ(Channel3.On, 0);
    SoundReg(0x70, 0x80);  // playback on by itself turns the channel on
    EXPECT_EQ(Channel3.On, 1);
    // Samples are taken first so that the position has time to move before the restart sets it
    // back to 0.
    for (int i = 0; i < 50; ++i) Channel3Sample();
    SoundReg(0x75, 0x80);
    EXPECT_EQ(Channel3.Position, 0);
}

TEST_F(WaveChannelTest, LengthRunsOutAfterItsTime) {
    EnableTones(0x44);
    SoundReg(0x72, 200);  // (256 - 200) / 256 s
    StartChannel3(0, 0x20);
    // StartChannel3 restarts without a length limit; this second restart also sets bit 6, which
    // lets the length stop the channel.
    SoundReg(0x75, 0xC0);
    int played = 0;
    // The cap makes a length that never runs out fail the comparison below instead of hanging the
    // test.
    while (Channel3.On && played < 100000) {
        Channel3Sample();
        ++played;
    }
    // 56 * 44100 / 256 is 9646.875, and the fraction is dropped.
    EXPECT_EQ(played, 56 * 44100 / 256);
}

// The control byte is written before the restart. Its low three bits are the divider field, bit 3
// picks the register width and the high nibble is the shift s.
void StartNoise(uint8_t control) {
    SoundReg(0x79, 0xF0);
    SoundReg(0x7C, control);
    SoundReg(0x7D, 0x80);
}

TEST_F(NoiseChannelTest, DividerFieldZeroCountsAsHalf) {
    // r = 2 * field, with field 0 standing for r = 1; D = 0x100000 / r; the
    // shift register steps D / 2^(s+1) times a second.
    const struct {
        uint8_t control;
        int32_t divider;
    } cases[] = {{0x00, 0x100000}, {0x01, 0x80000}, {0x03, 0x100000 / 6}, {0x07, 0x100000 / 14}, {0x40, 0x100000}};
    for (const auto& c : cases) {
        StartNoise(c.control);
        EXPECT_EQ(Channel4.Divider, c.divider);
        // For control 0x40, s is 4, so 0x100000 >> 5 gives 32768 steps a second and a period of
        // 27562.
        const int32_t stepsPerSecond = c.divider >> ((c.control >> 4) + 1);
        EXPECT_EQ(Channel4.Period, 44100 * 20480 / stepsPerSecond);
    }
    EXPECT_EQ(Channel4.Width7, 0);
    StartNoise(0x08);
    EXPECT_EQ(Channel4.Width7, 1);
}

TEST_F(NoiseChannelTest, WidthSelectsTheShiftRegister) {
    EnableTones(0x88);
    StartNoise(0x08);
    // Read after the start, so that anything the start does to the register is not taken for
    // stepping.
    uint32_t long14 = Channel4.Register14;
    for (int i = 0; i < 200; ++i) Channel4Sample();
    EXPECT_EQ(Channel4.Register14, long14);
    // The bounds show the widths in use: 6 bits here and 14 bits below.
    EXPECT_LT(Channel4.Register6, 0x40u);

    StartNoise(0x00);
    const uint32_t short6 = Channel4.Register6;
    long14 = Channel4.Register14;
    for (int i = 0; i < 200; ++i) Channel4Sample();
    EXPECT_EQ(Channel4.Register6, short6);
    EXPECT_NE(Channel4.Register14, long14);
    EXPECT_LT(Channel4.Register14, 0x4000u);
}

TEST_F(NoiseChannelTest, NoiseTakesBothSignsWithinRange) {
    EnableTones(0x88);
    for (uint8_t control : {0x00, 0x08, 0x57, 0xA3}) {
        StartNoise(control);
        bool positive = false, negative = false;
        // Slow settings need this many samples. Control 0xA3 makes only 85 steps a second, so
        // 20000 samples cover about 38 steps.
        for (int i = 0; i < 20000; ++i) {
            const int32_t v = Channel4Sample().Right;
            EXPECT_GE(v, -120);
            EXPECT_LE(v, 120);
            positive |= v > 0;
            negative |= v < 0;
        }
        EXPECT_TRUE(positive && negative) << int(control);
    }
}

TEST_F(NoiseChannelTest, UnroutedNoiseStopsAtOnce) {
    EnableTones(0x88);
    StartNoise(0x57);
    for (int i = 0; i < 10; ++i) Channel4Sample();
    SoundReg(0x81, 0x00);
    // The very next sample must be silent and must clear the phase too, not merely mute the
    // output.
    EXPECT_EQ(Channel4Sample().Right, 0);
    EXPECT_EQ(Channel4.Phase, 0);
}

TEST_F(NoiseChannelTest, LengthStopsTheNoise) {
    EnableTones(0x88);
    SoundReg(0x78, 32);
    SoundReg(0x79, 0xF0);
    SoundReg(0x7C, 0x10);
    // Start and length limit are set in one write. The 32 length units of 1/256 s then last 5512
    // samples, rounded down.
    SoundReg(0x7D, 0xC0);
    int played = 0;
    while (Channel4.On && played < 44100) {
        Channel4Sample();
        ++played;
    }
    EXPECT_EQ(played, 32 * 44100 / 256);
}

}  // namespace
