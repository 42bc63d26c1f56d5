// The sound unit: four tone and noise channels, two sample FIFOs and the mixer.
#pragma once

#include <cstdint>

inline constexpr int MixBlockFrames = 1470;             // stereo frames per output block
inline constexpr int MixBufferBytes = MixBlockFrames * 4;  // 5880

extern int16_t* MixBuffer;  // interleaved right/left... as the mixer writes it
extern int StereoSwap;

bool MixBufferAlloc();
void MixBufferFree();
void SoundReset();
void SoundRegisterWrite(uint32_t offset, uint8_t v);
void FifoTimerOverflow(int timer);

struct StateStream;
void SoundStateSave(StateStream& s);
bool SoundStateLoad(StateStream& s);
