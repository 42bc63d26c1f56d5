// The two open-file dialogs: cartridges (title and filters from strings 110
// to 114) and system ROMs (strings 117, 115, 116, 113, 114).
#pragma once

enum class FileDialogKind { Cartridge, SystemRom };

// Runs the dialog in the folder remembered for its kind (RomPath or
// BIOSPath), showing the file name of current as the initial name. On
// confirmation the chosen path is copied into result (a 256-byte buffer) and
// its folder becomes the remembered one; a cancel changes nothing.
bool ChooseFile(FileDialogKind kind, const char* current, char* result);
