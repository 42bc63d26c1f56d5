// Cartridge contents run from reset.
#include "tests/fuzz/cpu_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRunCartridge(data, size);
    return 0;
}
