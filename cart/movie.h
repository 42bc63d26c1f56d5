// Input movies: the keypad latch's other source and sink of key states.
#pragma once

#include <cstdint>

enum MovieStateValue : int { MovieNone = 0, MovieRecording = 1, MoviePlaying = 2 };
extern int MovieState;

// Called by KeypadLatch at every vertical blank: while playing, writes
// KEYINPUT from the movie; while recording, takes the KEYINPUT bits 0-9 just
// latched.
void MoviePlaybackStep();
void MovieRecordStep(uint16_t keys);
