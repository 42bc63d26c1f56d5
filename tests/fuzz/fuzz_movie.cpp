// Input movies played, then frames run.
#include "tests/fuzz/state_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPlayMovie(data, size);
    return 0;
}
