// Loading cartridge and system-ROM images: plain files, gzip streams and zip
// archives; and the names of the companion files beside the cartridge.
#pragma once

inline constexpr int PathBufferSize = 256;

extern char RomFilePath[PathBufferSize];  // the loaded cartridge's path

bool LoadRom(const char* path);
bool LoadSystemRom(const char* path);
bool IsZipFile(const char* path);
// Replaces the extension of name (a 256-byte buffer) by ext in place; false
// when the result would not fit.
bool ReplaceExtension(char* name, const char* ext);
// Where companion files (save memory, states, movies) live: null keeps them
// beside the cartridge; a folder puts them there, named after the cartridge's
// file name; "" means none are read or written (the headless runner's default).
void SetCompanionDirectory(const char* dir);
// RomFilePath with its extension replaced by ext, in a 256-byte buffer.
const char* CompanionName(const char* ext);
