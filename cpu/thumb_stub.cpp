// Placeholder until the THUMB interpreter exists.
#include "cpu/cpu.h"

int32_t RunThumb(int32_t budget) { return budget > 0 ? budget : 1; }
