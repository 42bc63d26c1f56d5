// The mixer's master state, kept beside the channels' own.
#pragma once

#include <cstdint>

// 2 - SOUNDCNT_H bits 0-1: 0 full, 1 half, 2 quarter; -1 (the unused code 3)
// silences the tone channels.
extern int32_t ToneVolumeShift;

void MixerControlWrite(uint8_t v);  // SOUNDCNT_H low byte
