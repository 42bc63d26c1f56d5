// Placeholder until the system-ROM services exist.
#include "cpu/cpu.h"

int32_t SystemCallHle(uint32_t) { return 0; }
