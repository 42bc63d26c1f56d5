// Cartridge images given to LoadRom.
#include "tests/fuzz/rom_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLoadRom(data, size);
    return 0;
}
