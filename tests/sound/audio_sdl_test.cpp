// The SDL audio device behind the output stream, on SDL's silent "dummy"
// driver: blocks come back in order from SDL's audio thread.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio_sdl.h"
#include "sound/output_stream.h"
#include "sound_fixture.h"

namespace {

class SdlAudioTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        CurrentSoundDevice = &SdlSoundDevice;
    }
    void TearDown() override {
        CloseSoundOutput();
        CurrentSoundDevice = nullptr;
        SoundTest::TearDown();
    }
    // Waits (bounded, so a broken device fails rather than hangs) until the
    // block is free.
    static bool WaitFree(int block) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (SoundBlockBusy(block)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(SdlAudioTest, PlaysBlocksInOrderAndHandsThemBack) {
    ASSERT_EQ(OpenSoundOutput(), 0);
    ASSERT_TRUE(SoundOutputOpen());
    SoundFrame();
    for (int b = 0; b < OutputBlockCount; ++b) EXPECT_TRUE(SoundBlockBusy(b));
    ASSERT_TRUE(WaitFree(0));
    ASSERT_TRUE(WaitFree(1));
    SoundFrame();  // blocks 0 and 1 and any other already played, in order
    EXPECT_TRUE(SoundBlockBusy(0));
    EXPECT_NE(CurrentOutputBlock(), 0);
    // Keep the stream going for a while, as the idle frames would.
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(WaitFree(CurrentOutputBlock()));
        SoundFrame();
    }
    CloseSoundOutput();
    EXPECT_FALSE(SoundOutputOpen());
    for (int b = 0; b < OutputBlockCount; ++b) EXPECT_FALSE(SoundBlockBusy(b));
}

TEST_F(SdlAudioTest, ClosingWithBlocksQueuedAndReopening) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(OpenSoundOutput(), 0);
        EXPECT_EQ(CurrentOutputBlock(), 0);
        for (int b = 0; b < OutputBlockCount; ++b) EXPECT_FALSE(SoundBlockBusy(b));
        SoundFrame();
        CloseSoundOutput();
        EXPECT_FALSE(SoundOutputOpen());
    }
}

TEST_F(SdlAudioTest, UnknownDriverLeavesSoundOffSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(OpenSoundOutput(), 1);
    EXPECT_FALSE(SoundOutputOpen());
    SoundFrame();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
