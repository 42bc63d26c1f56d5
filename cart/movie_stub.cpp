// Placeholder until input movies exist: no movie ever plays or records, so
// the keypad latch never calls the two steps.
#include "cart/movie.h"

int MovieState = MovieNone;

void MoviePlaybackStep() {}
void MovieRecordStep(uint16_t) {}
