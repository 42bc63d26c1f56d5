// Placeholder until the ARM interpreter exists.
#include "cpu/cpu.h"

int32_t RunArm(int32_t budget) { return budget > 0 ? budget : 1; }
