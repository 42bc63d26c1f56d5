// System-ROM images given to LoadSystemRom.
#include "tests/fuzz/rom_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLoadSystemRom(data, size);
    return 0;
}
