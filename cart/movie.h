// Input movies: the latched key state of every frame, run-length coded after
// a save state in a gzip stream.
#pragma once

#include <cstdint>

enum MovieStateValue : int { MovieNone = 0, MovieRecording = 1, MoviePlaying = 2 };

extern int MovieState;

inline constexpr uint32_t MovieSignature = 0x57474F01;

// mode 1 records into path, any other value plays path.
bool MovieStart(const char* path, int mode);  // false: nothing started
void MovieStop();
// At every vertical blank while playing: writes KEYINPUT from the movie.
// Returns false when the movie holds no more key states; it has then stopped
// and the latch takes the live keys for this frame.
bool MoviePlaybackStep();
// At every vertical blank while recording, with the KEYINPUT bits 0-9 just latched.
void MovieRecordStep(uint16_t keys);
