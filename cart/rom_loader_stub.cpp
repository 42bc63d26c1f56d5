// Placeholder until image loading exists.
#include "cart/rom_loader.h"

char RomFilePath[PathBufferSize] = "";

// Fails without touching RomFilePath or setting LastFileError, so the caller gets no reason.
bool LoadRom(const char*) { return false; }
bool LoadSystemRom(const char*) { return false; }
bool IsZipFile(const char*) { return false; }
bool ReplaceExtension(char*, const char*) { return false; }
// Ignores the extension: every call yields RomFilePath itself.
const char* CompanionName(const char*) { return RomFilePath; }
void SetCompanionDirectory(const char*) {}
