// The sound registers' write side: each byte written to 0x60..0xAF is already
// in IoRegs and is passed on to the channel or control it programs.
#include "core/memory.h"
#include "sound/channels.h"
#include "sound/fifo.h"
#include "sound/mixer.h"
#include "sound/sound.h"

std::array<int32_t, 4> ChannelPermission{};

void SoundControlXWrite(uint8_t v) {
    using ResetFunction = void (*)();
    static constexpr ResetFunction Resets[4] = {ResetChannel1, ResetChannel2, ResetChannel3, ResetChannel4};
    for (int n = 0; n < 4; ++n) {
        ChannelPermission[n] = (v & 0x80) && (v & (1 << n));
        if (!ChannelPermission[n]) Resets[n]();
    }
}

void SoundRegisterWrite(uint32_t offset, uint8_t v) {
    if (offset >= 0x60 && offset <= 0x6F) return SquareRegisterWrite(offset, v);
    if (offset >= 0x70 && offset <= 0x77) return WaveRegisterWrite(offset, v);
    if (offset >= 0x78 && offset <= 0x7F) return NoiseRegisterWrite(offset, v);
    if (offset >= 0x90 && offset <= 0x9F) return WaveRegisterWrite(offset, v);
    if (offset >= 0xA0 && offset <= 0xA7) return FifoWrite(offset >= 0xA4, v);
    switch (offset) {
    case 0x82:  // SOUNDCNT_H low: volumes
        MixerControlWrite(v);
        break;
    case 0x83:  // SOUNDCNT_H high: sample channel routing, timers, resets
        FifoControlWrite(v);
        break;
    case 0x84:  // SOUNDCNT_X
        SoundControlXWrite(v);
        break;
    default:  // SOUNDCNT_L is read by the mixer from IoRegs; SOUNDBIAS is unused
        break;
    }
}
