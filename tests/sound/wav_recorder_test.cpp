// Recording the output stream into a WAV file.
#include <cstring>
#include <string>

#include "fake_device.h"
#include "sound/output_stream.h"
#include "sound/wav_recorder.h"
#include "sound_fixture.h"
#include "temp_dir.h"

namespace {

// Each test starts with an emptied fake device, no encoder callback and a temporary folder of its
// own, so block counts and file names never carry over from another test.
class WavRecorderTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        FakeDevice::Clear();
        CurrentSoundDevice = &FakeDevice::Device;
        WavEncoderHandOff = nullptr;
        ASSERT_FALSE(Dir.Path.empty());
    }
    void TearDown() override {
        // Finishing comes first, so a test that stopped halfway cannot leave its recording running
        // into the next one. A callback the test installed is still set at this point.
        FinishWavRecording();
        WavEncoderHandOff = nullptr;
        CloseSoundOutput();
        CurrentSoundDevice = nullptr;
        SoundTest::TearDown();
    }
    // Opens the stream and lets it queue its first 7 blocks.
    static void OpenAndFill() {
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_EQ(OpenSoundOutput(), 0);
        SoundFrame();
        ASSERT_EQ(FakeDevice::Queued.size(), 7u);
    }
    // The device plays blocks, and the stream submits as many new ones.
    static void SubmitBlocks(size_t blocks) {
        // Queued must keep counting blocks after they are played, and SoundFrame must refill what
        // was played, or the loop would not end. From 7 queued blocks, SubmitBlocks(10) aims at
        // 17: it plays 7 and reaches 14, then plays 3 and reaches 17.
        const size_t target = FakeDevice::Queued.size() + blocks;
        while (FakeDevice::Queued.size() < target) {
            FakeDevice::Play(std::min<size_t>(target - FakeDevice::Queued.size(), 7));
            SoundFrame();
        }
        ASSERT_EQ(FakeDevice::Queued.size(), target);
    }
    TempDir Dir;
};

// Checks a finished header of 44 bytes. The RIFF size is the data size plus 36, the header bytes
// that follow the size field. Four bytes per stereo frame (2 channels of 16 bits) at 44100 frames
// give 176400 bytes a second.
void ExpectHeader(const std::vector<uint8_t>& f, uint32_t dataBytes) {
    // This must be fatal, because the reads below use fixed offsets up to byte 43.
    ASSERT_GE(f.size(), 44u);
    EXPECT_EQ(std::memcmp(f.data(), "RIFF", 4), 0);
    EXPECT_EQ(Le32(f, 4), 36 + dataBytes);
    EXPECT_EQ(std::memcmp(f.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(f, 16), 16u);
    EXPECT_EQ(Le16(f, 20), 1);
    EXPECT_EQ(Le16(f, 22), 2);
    EXPECT_EQ(Le32(f, 24), 44100u);
    EXPECT_EQ(Le32(f, 28), 176400u);
    EXPECT_EQ(Le16(f, 32), 4);
    EXPECT_EQ(Le16(f, 34), 16);
    EXPECT_EQ(std::memcmp(f.data() + 36, "data", 4), 0);
    EXPECT_EQ(Le32(f, 40), dataBytes);
}

TEST_F(WavRecorderTest, TenBlocksMakeAFileOfTenBlocks) {
    // A tone on both sides so the data is not all zeros.
    SoundReg(0x84, 0x8F);
    SoundReg(0x80, 0x77);
    SoundReg(0x81, 0x11);
    SoundReg(0x82, 0x02);
    SoundReg(0x62, 0x80);
    SoundReg(0x63, 0xF0);
    SoundReg(0x64, 0x00);
    SoundReg(0x65, 0x86);
    OpenAndFill();
    const std::string name = Dir.File("game.wav");
    // Recording starts after the first 7 blocks were queued, so those blocks must not appear in
    // the file.
    ASSERT_TRUE(StartWavRecording(name.c_str()));
    EXPECT_EQ(WavRecording, 1);
    SubmitBlocks(10);
    FinishWavRecording();
    EXPECT_EQ(WavRecording, 0);

    const std::vector<uint8_t> f = ReadFileBytes(name);
    // One block is 5880 bytes, or 1470 stereo frames of 4 bytes, so ten blocks give 58800.
    EXPECT_EQ(f.size(), 44u + 58800u);
    ExpectHeader(f, 58800);
    EXPECT_EQ(Le32(f, 4), 58836u);
    EXPECT_EQ(Le32(f, 40), 58800u);
    // The file holds exactly what the device was given, in order.
    std::vector<uint8_t> played;
    // Entries 0 to 6 were submitted before recording started; the ten after them must match the
    // file byte for byte.
    for (size_t i = 7; i < FakeDevice::Played.size(); ++i) {
        const auto& block = FakeDevice::Played[i];
        played.insert(played.end(), block.begin(), block.end());
    }
    ASSERT_EQ(played.size(), 58800u);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), f.begin() + 44));
}

TEST_F(WavRecorderTest, HeaderHoldsPlaceholdersWhileRecording) {
    const std::string name = Dir.File("open.wav");
    OpenAndFill();
    ASSERT_TRUE(StartWavRecording(name.c_str()));
    SubmitBlocks(1);
    // Closing the stream must not end the recording: the sizes are filled in only by the finish
    // below.
    CloseSoundOutput();
    // Whatever has reached the file so far carries the open-ended sizes; the
    // header is the first thing written, so it is there once 5880 more bytes are.
    const std::vector<uint8_t> f = ReadFileBytes(name);
    if (f.size() >= 44) {
        // The two placeholders do not differ by 36 as finished sizes do, so ExpectHeader cannot be
        // used yet.
        EXPECT_EQ(Le32(f, 4), 0xFFFFFFF7u);
        EXPECT_EQ(Le32(f, 40), 0xFFFFFFFFu);
    }
    FinishWavRecording();
    ExpectHeader(ReadFileBytes(name), 5880);
}

TEST_F(WavRecorderTest, SecondStartOverwritesTheFile) {
    const std::string name = Dir.File("again.wav");
    OpenAndFill();
    ASSERT_TRUE(StartWavRecording(name.c_str()));
    SubmitBlocks(10);
    FinishWavRecording();
    ASSERT_TRUE(StartWavRecording(name.c_str()));
    SubmitBlocks(1);
    FinishWavRecording();
    const std::vector<uint8_t> f = ReadFileBytes(name);
    // The second file is shorter than the first, so leftover bytes would show up as a size of 44 +
    // 58800.
    EXPECT_EQ(f.size(), 44u + 5880u);
    ExpectHeader(f, 5880);
}

TEST_F(WavRecorderTest, StartingAgainFinishesTheRunningRecording) {
    const std::string first = Dir.File("first.wav");
    const std::string second = Dir.File("second.wav");
    OpenAndFill();
    ASSERT_TRUE(StartWavRecording(first.c_str()));
    SubmitBlocks(2);
    // No finish comes before this start, so the start itself has to write the final sizes of the
    // first file: 11760 data bytes, against 17640 for the second.
    ASSERT_TRUE(StartWavRecording(second.c_str()));
    SubmitBlocks(3);
    FinishWavRecording();
    ExpectHeader(ReadFileBytes(first), 2 * 5880);
    ExpectHeader(ReadFileBytes(second), 3 * 5880);
}

TEST_F(WavRecorderTest, NothingIsRecordedWhileSoundIsOff) {
    SoundEnable = 0;
    const std::string name = Dir.File("quiet.wav");
    ASSERT_TRUE(StartWavRecording(name.c_str()));
    EXPECT_EQ(OpenSoundOutput(), 0);
    // With sound off these frames add no data, yet the finished file is still a valid WAV with a
    // header, a data size of 0 and a RIFF size of 36.
    for (int frame = 0; frame < 30; ++frame) SoundFrame();
    FinishWavRecording();
    const std::vector<uint8_t> f = ReadFileBytes(name);
    EXPECT_EQ(f.size(), 44u);
    ExpectHeader(f, 0);
}

TEST_F(WavRecorderTest, FileThatCannotBeCreatedLeavesRecordingOff) {
    // The parent folders do not exist, and starting a recording is not expected to make them.
    EXPECT_FALSE(StartWavRecording(Dir.File("missing/folder/x.wav").c_str()));
    EXPECT_EQ(WavRecording, 0);
    FinishWavRecording();  // nothing to finish
}

TEST_F(WavRecorderTest, FinishedFileIsHandedToTheEncoderWithItsMp3Name) {
    // The callback is a lambda without captures, so its results go into statics. They outlive a
    // single run of the test and are therefore reset below.
    static std::string wav, mp3;
    static int calls;
    wav.clear();
    mp3.clear();
    calls = 0;
    WavEncoderHandOff = [](const char* w, const char* m) {
        ++calls;
        wav = w;
        mp3 = m;
    };
    const std::string name = Dir.File("my game.wav");
    ASSERT_TRUE(StartWavRecording(name.c_str()));
    EXPECT_EQ(calls, 0);
    FinishWavRecording();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(wav, name);
    // Only the extension changes; the folder and the space in the name are kept.
    EXPECT_EQ(mp3, Dir.File("my game.mp3"));
    FinishWavRecording();  // not recording: no second hand-off
    EXPECT_EQ(calls, 1);
}

}  // namespace
