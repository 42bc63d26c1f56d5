// Settings files and SplitWords.
#include "tests/fuzz/settings_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLoadSettings(data, size);
    return 0;
}
