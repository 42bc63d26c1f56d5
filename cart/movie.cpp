#include "cart/movie.h"

#include <array>
#include <vector>
#include <zlib.h>

#include "cart/savestate.h"
#include "cart/state_stream.h"
#include "core/io.h"
#include "core/memory.h"

int MovieState = MovieNone;

namespace {

constexpr int MovieBufferSize = 16384;  // 8192 two-byte records

gzFile MovieStream = nullptr;
std::array<uint8_t, MovieBufferSize> MovieBuffer;
int MoviePos = 0;
int MovieFill = 0;
uint8_t RunCount = 0;
uint32_t RepeatCounter = 0;
uint16_t LastKeys = 0x3FF;

// A record is KEYINPUT bits 0-7, then bits 8-9 with the repeat count n in
// bits 2-7: the key state holds for n + 1 frames.
void AppendRecord() {
    MovieBuffer[MoviePos] = static_cast<uint8_t>(LastKeys);
    MovieBuffer[MoviePos + 1] = static_cast<uint8_t>(((LastKeys >> 8) & 3) | RunCount << 2);
    MoviePos += 2;
    if (MoviePos == MovieBufferSize) {
        gzwrite(MovieStream, MovieBuffer.data(), MovieBufferSize);
        MoviePos = 0;
    }
}

void Flush() {
    if (MoviePos > 0) gzwrite(MovieStream, MovieBuffer.data(), static_cast<unsigned>(MoviePos));
    MoviePos = 0;
}

// Reads the next block of records; false at the end of the movie.
bool Refill() {
    const int n = gzread(MovieStream, MovieBuffer.data(), MovieBufferSize);
    MovieFill = n > 0 ? n & ~1 : 0;  // a lone byte at the end is no record
    MoviePos = 0;
    return MovieFill > 0;
}

// Moves playback on by one frame: another repeat of the current record, or
// the next record.
void AdvancePlayback() {
    if (RunCount != 0 && RepeatCounter != RunCount) {
        ++RepeatCounter;
        return;
    }
    MoviePos += 2;
    if (MoviePos >= MovieFill && !Refill()) {
        MovieStop();  // the next frame latches the live keys again
        return;
    }
    RepeatCounter = 0;
    RunCount = MovieBuffer[MoviePos + 1] >> 2;
}

bool StartRecording(const char* path) {
    MovieStream = gzopen(path, "wb");
    if (!MovieStream) return false;
    std::vector<uint8_t> state = SaveStateToMemory();  // signature and chunks
    Store32(state.data(), MovieSignature);
    if (gzwrite(MovieStream, state.data(), static_cast<unsigned>(state.size())) != static_cast<int>(state.size())) {
        gzclose(MovieStream);
        MovieStream = nullptr;
        return false;
    }
    MoviePos = 0;
    MovieState = MovieRecording;
    return true;
}

bool StartPlaying(const char* path) {
    MovieStream = gzopen(path, "rb");
    if (!MovieStream) return false;
    std::vector<uint8_t> state(StateStreamSize);
    const int n = gzread(MovieStream, state.data(), static_cast<unsigned>(state.size()));
    if (n != static_cast<int>(state.size()) || Load32(state.data()) != MovieSignature ||
        !ApplyStateChunks(state.data() + 4, StateChunksSize)) {
        gzclose(MovieStream);
        MovieStream = nullptr;
        return false;
    }
    MovieState = MoviePlaying;
    // Playback stays frame-exact with the recording: the first block is read
    // now, so the first frame latches the first record; and the first record
    // counts one frame from before the recording began, which is skipped.
    if (!Refill()) return true;  // no records: the first frame ends the movie
    RunCount = MovieBuffer[1] >> 2;
    RepeatCounter = 0;
    AdvancePlayback();
    return true;
}

}  // namespace

bool MovieStart(const char* path, int mode) {
    if (MovieState != MovieNone) MovieStop();
    // Every movie starts from the same coder state, so it records and replays
    // the same way whatever movie ran before.
    RunCount = 0;
    RepeatCounter = 0;
    LastKeys = 0x3FF;
    MoviePos = 0;
    MovieFill = 0;
    return mode == MovieRecording ? StartRecording(path) : StartPlaying(path);
}

void MovieStop() {
    if (MovieState == MovieRecording) {
        AppendRecord();
        Flush();
    }
    if (MovieStream) gzclose(MovieStream);
    MovieStream = nullptr;
    MovieState = MovieNone;
}

bool MoviePlaybackStep() {
    if (MoviePos >= MovieFill) {
        MovieStop();
        return false;
    }
    IoRegs[Io::KEYINPUT] = MovieBuffer[MoviePos];
    IoRegs[Io::KEYINPUT + 1] = MovieBuffer[MoviePos + 1] | 0xFC;
    AdvancePlayback();
    return true;
}

void MovieRecordStep(uint16_t keys) {
    keys &= 0x3FF;
    if (keys == LastKeys && RunCount != 63) {
        ++RunCount;
    } else {
        AppendRecord();
        RunCount = 0;
    }
    LastKeys = keys;
}
