// Writing files so that a failure at any point leaves the previous file
// intact: the data goes to a temporary file in the same folder, is flushed and
// synced, and only then renamed over the old file; the folder is synced last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class OldFile {
    Replace,     // the old file goes
    KeepBackup,  // the old file stays as NAME.bak (replacing an older backup)
};

// False when the new file could not be written completely; the old file (and
// its backup) are then as they were. The backup is made once the new data is
// safely on disk, just before the new file takes the old one's name; a backup
// that cannot be made does not stop the write.
bool WriteFileSafely(const char* path, const void* data, size_t size, OldFile old = OldFile::Replace);

// Compresses data into one gzip stream at zlib's default level.
bool GzipCompress(const void* data, size_t size, std::vector<uint8_t>& out);

// Reads a plain or gzip file whole, refusing more than limit bytes of
// content; false when it cannot be opened, is corrupt or is too long.
bool ReadGzipFile(const char* path, size_t limit, std::vector<uint8_t>& out);
