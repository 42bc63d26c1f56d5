// The save-state stream. Writing goes into a gzip stream or a memory buffer;
// reading takes the chunks from a memory buffer holding the whole
// decompressed stream, so a state can be checked completely before any of it
// is applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <zlib.h>

struct StateStream {
    gzFile Out = nullptr;                 // writing to a file
    std::vector<uint8_t>* OutBuffer = nullptr;  // or writing to memory
    const uint8_t* In = nullptr;          // reading
    size_t InSize = 0;
    size_t InPos = 0;
    bool Failed = false;  // a write failed or a read ran past the end
};

// Raw chunk transfer; false (and Failed set) when the bytes could not be moved.
bool StateWrite(StateStream& s, const void* data, size_t length);
bool StateRead(StateStream& s, void* data, size_t length);
