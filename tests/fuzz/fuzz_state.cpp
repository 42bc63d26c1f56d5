// Save-state files given to LoadState.
#include "tests/fuzz/state_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLoadState(data, size);
    return 0;
}
