// Writing files so that a failure at any point leaves the previous file
// intact: the data goes to a temporary file in the same folder, is flushed and
// synced, and only then renamed over the old file; the folder is synced last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

bool WriteFileSafely(const char* path, const void* data, size_t size);

// Compresses data into one gzip stream at zlib's default level.
bool GzipCompress(const void* data, size_t size, std::vector<uint8_t>& out);

// Reads a plain or gzip file whole, refusing more than limit bytes of
// content; false when it cannot be opened, is corrupt or is too long.
bool ReadGzipFile(const char* path, size_t limit, std::vector<uint8_t>& out);
