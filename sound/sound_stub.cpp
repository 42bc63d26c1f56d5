// Placeholder until the sound unit exists.
#include "cart/state_stream.h"
#include "sound/sound.h"

#include <cstdlib>
#include <cstring>

int16_t* MixBuffer = nullptr;
int StereoSwap = 0;

bool MixBufferAlloc() {
    MixBuffer = static_cast<int16_t*>(std::malloc(MixBufferBytes));
    return MixBuffer != nullptr;
}
void MixBufferFree() {
    std::free(MixBuffer);
    MixBuffer = nullptr;
}
void SoundReset() { std::memset(MixBuffer, 0, MixBufferBytes); }
void SoundRegisterWrite(uint32_t, uint8_t) {}
void FifoTimerOverflow(int) {}
void SoundStateSave(StateStream&) {}
bool SoundStateLoad(StateStream&) { return false; }
