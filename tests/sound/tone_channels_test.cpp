// Channels 1 and 2: periods, averaging, envelope, sweep, length and the
// SOUNDCNT_X reset.
#include <algorithm>
#include <vector>

#include "sound/channels.h"
#include "sound_fixture.h"

namespace {

using ToneChannels = SoundTest;

std::vector<int32_t> Channel1Right(int samples) {
    std::vector<int32_t> out;
    for (int i = 0; i < samples; ++i) out.push_back(Channel1Sample().Right);
    return out;
}

TEST_F(ToneChannels, FrequencyPeriods) {
    // A tone of 131072 / (2048 - x) Hz has 8 steps per cycle; a step lasts
    // 44100 / (8 * Hz) output samples of 20480 units.
    const struct {
        int x;
        int32_t period;
    } cases[] = {{2047, 861}, {0, 1764000}, {1024, 882000}, {1792, 220500}};
    for (const auto& c : cases) {
        SoundReg(0x64, static_cast<uint8_t>(c.x));
        SoundReg(0x65, static_cast<uint8_t>(c.x >> 8));
        EXPECT_EQ(Channel1.Frequency, c.x);
        EXPECT_EQ(Channel1.Period, c.period) << c.x;
        SoundReg(0x6D, static_cast<uint8_t>(c.x >> 8));
        SoundReg(0x6C, static_cast<uint8_t>(c.x));
        EXPECT_EQ(Channel2.Period, c.period) << c.x;
    }
}

TEST_F(ToneChannels, HighestFrequencyAveragesSeveralSteps) {
    EnableTones(0x11);
    // 131072 Hz: about 24 steps, three whole cycles, fall into each output
    // sample, so a half-duty wave averages to nearly nothing.
    StartChannel1(2, 2047);
    for (int32_t v : Channel1Right(2000)) EXPECT_LE(std::abs(v), 120 / 8);
    // 64 Hz: a step lasts 86 samples, so nearly every sample is a full level.
    StartChannel1(2, 0);
    const std::vector<int32_t> slow = Channel1Right(2000);
    const auto full = std::count_if(slow.begin(), slow.end(), [](int32_t v) { return std::abs(v) == 120; });
    EXPECT_GT(full, 1950);
    EXPECT_TRUE(std::find(slow.begin(), slow.end(), -120) != slow.end());
    EXPECT_TRUE(std::find(slow.begin(), slow.end(), 120) != slow.end());
}

TEST_F(ToneChannels, DutyCycleSetsTheAverage) {
    // Over whole cycles the average level is (high steps - low steps) / 8 of full.
    EnableTones(0x11);
    const int32_t expected[4] = {6 * 120 / 8, 4 * 120 / 8, 0, -4 * 120 / 8};
    for (int duty = 0; duty < 4; ++duty) {
        StartChannel1(duty, 1792);  // 512 Hz: 44100 / 512 samples per cycle, 86.13...
        const std::vector<int32_t> out = Channel1Right(44100);  // 512 whole cycles
        long long sum = 0;
        for (int32_t v : out) sum += v;
        EXPECT_NEAR(static_cast<double>(sum) / out.size(), expected[duty], 1.0) << duty;
    }
}

TEST_F(ToneChannels, RoutingSelectsTheSides) {
    const struct {
        uint8_t routing;
        bool right, left;
    } cases[] = {{0x01, true, false}, {0x10, false, true}, {0x11, true, true}, {0x22, false, false}};
    for (const auto& c : cases) {
        EnableTones(c.routing);
        StartChannel1(3, 0);
        const StereoValue v = Channel1Sample();
        EXPECT_EQ(v.Right != 0, c.right);
        EXPECT_EQ(v.Left != 0, c.left);
    }
}

TEST_F(ToneChannels, SoundControlXResetsChannelsWithoutPermission) {
    const struct {
        uint8_t value;
        bool kept[4];
    } cases[] = {
        {0x80, {false, false, false, false}},
        {0x8F, {true, true, true, true}},
        {0x85, {true, false, true, false}},
        {0x0F, {false, false, false, false}},  // bit 7 clear: everything off
    };
    for (const auto& c : cases) {
        EnableTones(0xFF);
        StartChannel1(1, 1000);
        SoundReg(0x60, 0x12);  // sweep up, shift 2
        SoundReg(0x68, 0x80);
        SoundReg(0x69, 0xF0);
        SoundReg(0x6C, 0x00);
        SoundReg(0x6D, 0x85);
        SoundReg(0x90, 0x12);  // wave table entries 0 and 1
        SoundReg(0x70, 0x80);
        SoundReg(0x73, 0x20);
        SoundReg(0x74, 0x00);
        SoundReg(0x75, 0x86);
        SoundReg(0x79, 0xF0);
        SoundReg(0x7C, 0x21);
        SoundReg(0x7D, 0x80);
        const int32_t noisePeriod = Channel4.Period;

        SoundReg(0x84, c.value);
        EXPECT_EQ(Channel1.On, c.kept[0]);
        EXPECT_EQ(Channel2.On, c.kept[1]);
        EXPECT_EQ(Channel3.On, c.kept[2]);
        EXPECT_EQ(Channel4.On, c.kept[3]);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(ChannelPermission[n], c.kept[n]);
        if (!c.kept[0]) {
            EXPECT_EQ(Channel1.Period, 0);
            EXPECT_EQ(Channel1.Frequency, 0);
            EXPECT_EQ(Channel1.SweepShift, 0);
            EXPECT_EQ(Channel1.SweepDown, 1);
            EXPECT_EQ(Channel1.Envelope.Volume, 0);
            EXPECT_EQ(Channel1.Duty, 1);  // the duty code survives a reset
        }
        if (!c.kept[2]) {
            EXPECT_EQ(Channel3.Table, WaveTableAtReset);
            EXPECT_EQ(Channel3.VolumeCode, 0);
        } else {
            EXPECT_EQ(Channel3.Table[0], 1);
            EXPECT_EQ(Channel3.Table[1], 2);
        }
        if (!c.kept[3]) {
            EXPECT_EQ(Channel4.Divider, 0);
            EXPECT_EQ(Channel4.Period, noisePeriod);  // the noise period is kept
        }
        // A reset channel is silent until restarted.
        EXPECT_EQ(Channel1Sample().Right == 0 && Channel1.On == 0, !c.kept[0]);
    }
}

TEST_F(ToneChannels, EnvelopeStaysWithinItsLimits) {
    EnableTones(0x11);
    const int stepSamples = 44100 / 64;  // field 1
    const struct {
        uint8_t envelope;
        int32_t after1, after3;  // volume after one and three steps
    } cases[] = {
        {0xF0, 15, 15},  // step field 0: constant
        {0x30, 3, 3},    // step field 0, falling: constant
        {0xF9, 15, 15},  // already 15, rising: stays
        {0xE9, 15, 15},  // rises once, then stays at 15
        {0x21, 1, 0},    // falls to 0 and stays
        {0x01, 0, 0},
        {0x59, 6, 8},
    };
    for (const auto& c : cases) {
        StartChannel1(2, 0, c.envelope);
        for (int i = 0; i < stepSamples; ++i) Channel1Sample();
        EXPECT_EQ(Channel1.Envelope.Volume, c.after1) << std::hex << int(c.envelope);
        for (int i = 0; i < 2 * stepSamples; ++i) Channel1Sample();
        EXPECT_EQ(Channel1.Envelope.Volume, c.after3) << std::hex << int(c.envelope);
    }
}

TEST_F(ToneChannels, RestartRestoresTheInitialVolume) {
    EnableTones(0x11);
    StartChannel1(2, 0, 0x81);
    for (int i = 0; i < 5 * 44100 / 64; ++i) Channel1Sample();
    EXPECT_EQ(Channel1.Envelope.Volume, 3);
    SoundReg(0x65, 0x80);
    EXPECT_EQ(Channel1.Envelope.Volume, 8);
}

TEST_F(ToneChannels, SweepChangesTheFrequencyAndStopsPastTheTop) {
    EnableTones(0x11);
    StartChannel1(2, 1024);
    SoundReg(0x60, 0x19);  // one step per 44100 / 128 samples, down, shift 1
    const int step = 44100 / 128;
    for (int i = 0; i < step; ++i) Channel1Sample();
    EXPECT_EQ(Channel1.Frequency, 1024 - 512);
    EXPECT_EQ(Channel1.Period, 44100 * 20480 / (131072 / (2048 - 512)) / 8);

    SoundReg(0x60, 0x11);  // up, shift 1: 1536 would be next, then 2304 > 2047
    SoundReg(0x64, 0x00);
    SoundReg(0x65, 0x84);
    for (int i = 0; i < step; ++i) Channel1Sample();
    EXPECT_EQ(Channel1.Frequency, 1536);
    EXPECT_EQ(Channel1.On, 1);
    for (int i = 0; i < step; ++i) Channel1Sample();
    EXPECT_EQ(Channel1.On, 0);
    EXPECT_EQ(Channel1.Frequency, 1536);
}

// 2047 is the highest frequency the channel plays: a sweep step that lands
// on it keeps the channel on; one step past it stops the channel and leaves
// the frequency as it was.
TEST_F(ToneChannels, SweepTopIsInclusive) {
    const struct {
        int Start;
        uint8_t Sweep;  // SOUND1CNT_L: step time 1, up, shift
        int Frequency;
        int On;
    } cases[] = {
        {1365, 0x11, 2047, 1},  // 1365 + 682
        {1366, 0x11, 1366, 0},  // 1366 + 683 = 2049
        {1820, 0x13, 2047, 1},  // 1820 + 227
        {1821, 0x13, 1821, 0},  // 1821 + 227 = 2048
        {2047, 0x1B, 1792, 1},  // down: 2047 - 255
    };
    EnableTones(0x11);
    for (const auto& c : cases) {
        StartChannel1(2, c.Start);
        SoundReg(0x60, c.Sweep);
        for (int i = 0; i < 44100 / 128; ++i) Channel1Sample();
        EXPECT_EQ(Channel1.Frequency, c.Frequency) << c.Start;
        EXPECT_EQ(Channel1.On, c.On) << c.Start;
        EXPECT_EQ(Channel1.Period, 44100 * 20480 / (131072 / (2048 - c.Frequency)) / 8) << c.Start;
    }
}

TEST_F(ToneChannels, Channel2LengthCountsOnlyWhileOn) {
    EnableTones(0x22);
    SoundReg(0x68, 60);  // length 60: (64 - 60) / 256 s
    SoundReg(0x69, 0xF0);
    SoundReg(0x6C, 0x00);
    SoundReg(0x6D, 0x80);  // restart without length
    for (int i = 0; i < 10; ++i) Channel2Sample();
    ASSERT_GT(Channel2.Phase, 0);
    SoundReg(0x84, 0x80 | 0x01);  // channel 2 off; its step is still running
    SoundReg(0x68, 60);
    SoundReg(0x6D, 0x40);  // length enabled, no restart
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Channel2Sample().Left, 0);
        EXPECT_EQ(Channel2.Length.Started, 0);
        EXPECT_EQ(Channel2.Length.Counter, 0);
    }
    SoundReg(0x84, 0x8F);
    SoundReg(0x69, 0xF0);
    SoundReg(0x6D, 0xC0);  // restart with length
    int played = 0;
    while (Channel2.On && played < 44100) {
        Channel2Sample();
        ++played;
    }
    EXPECT_EQ(played, 4 * 44100 / 256);
    EXPECT_EQ(Channel2.Length.Started, 0);
}

TEST_F(ToneChannels, LengthIsNotReloadedByARestart) {
    EnableTones(0x11);
    StartChannel1(2, 0);
    SoundReg(0x62, 0x80 | 60);
    SoundReg(0x65, 0xC0);
    for (int i = 0; i < 100; ++i) Channel1Sample();
    SoundReg(0x65, 0xC0);  // restart while counting
    int played = 0;
    while (Channel1.On && played < 44100) {
        Channel1Sample();
        ++played;
    }
    EXPECT_EQ(played, 4 * 44100 / 256 - 100);
}

TEST_F(ToneChannels, ValuesStayInRange) {
    EnableTones(0x33);
    for (int duty = 0; duty < 4; ++duty)
        for (int x : {0, 700, 1500, 2000, 2047}) {
            StartChannel1(duty, x);
            SoundReg(0x68, static_cast<uint8_t>(duty << 6));
            SoundReg(0x69, 0xF0);
            SoundReg(0x6C, static_cast<uint8_t>(x));
            SoundReg(0x6D, static_cast<uint8_t>(0x80 | (x >> 8)));
            for (int i = 0; i < 3000; ++i) {
                const StereoValue a = Channel1Sample();
                const StereoValue b = Channel2Sample();
                for (int32_t v : {a.Right, a.Left, b.Right, b.Left}) {
                    EXPECT_GE(v, -120);
                    EXPECT_LE(v, 120);
                }
            }
        }
}

}  // namespace
