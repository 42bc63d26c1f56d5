// The sound unit's save-state chunk: the two sample rings with their
// positions, the SOUNDCNT_X permission flags and the three volume shifts.
// The tone channels' working state and the rate accumulators are not saved.
#include "cart/state_stream.h"
#include "sound/channels.h"
#include "sound/fifo.h"
#include "sound/mixer.h"
#include "sound/sound.h"

namespace {

struct SoundChunk {
    std::array<SampleFifo, 2> Fifo;
    std::array<int32_t, 4> Permission;
    int32_t ToneShift;
};

template <typename Stream, typename Move>
void Transfer(Stream& s, SoundChunk& c, Move move) {
    for (SampleFifo& f : c.Fifo) {
        move(s, &f.Active, 4);
        move(s, f.Ring.data(), FifoRingSize);
        move(s, &f.WritePos, 4);
        move(s, &f.ReadPos, 4);
        move(s, &f.DmaCountdown, 4);
        move(s, &f.Count, 4);
    }
    for (int32_t& flag : c.Permission) move(s, &flag, 4);
    move(s, &c.ToneShift, 4);
    move(s, &c.Fifo[0].VolumeShift, 4);
    move(s, &c.Fifo[1].VolumeShift, 4);
}

// Positions index the rings and the shifts are shift counts, so a chunk from
// a damaged file is refused rather than applied.
bool Valid(const SoundChunk& c) {
    for (const SampleFifo& f : c.Fifo)
        if (f.WritePos >= FifoRingSize || f.ReadPos >= FifoRingSize || f.Count > FifoRingSize ||
            f.DmaCountdown > 15 || f.VolumeShift > 1 || f.Active > 1)
            return false;
    return c.ToneShift >= -1 && c.ToneShift <= 2;
}

// Large enough (16 KB) to keep off the stack.
SoundChunk Chunk;

}  // namespace

void SoundStateSave(StateStream& s) {
    Chunk.Fifo = Fifo;
    Chunk.Permission = ChannelPermission;
    Chunk.ToneShift = ToneVolumeShift;
    Transfer(s, Chunk, [](StateStream& st, void* p, size_t n) { StateWrite(st, p, n); });
}

bool SoundStateLoad(StateStream& s) {
    bool complete = true;
    Transfer(s, Chunk, [&complete](StateStream& st, void* p, size_t n) { complete = StateRead(st, p, n) && complete; });
    if (!complete || !Valid(Chunk)) return false;
    for (int channel = 0; channel < 2; ++channel) {
        const uint32_t accumulator = Fifo[channel].RateAccumulator;  // not part of the chunk
        Fifo[channel] = Chunk.Fifo[channel];
        Fifo[channel].RateAccumulator = accumulator;
    }
    ChannelPermission = Chunk.Permission;
    ToneVolumeShift = Chunk.ToneShift;
    return true;
}
