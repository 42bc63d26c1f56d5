// The menu's state from the settings, and the window size by zoom factor.
#pragma once

#include <array>

// The commands that need a cartridge: greyed until one is loaded.
extern const std::array<int, 8> CartridgeCommands;
void EnableCartridgeCommands(bool enabled);

// Every check mark and radio group from the settings; the cartridge
// commands greyed.
void InitialiseMenuState();

// ScreenZoom := zoom; the radio mark of its window-size item and the client
// area 240 x 160 times the zoom (times 1 for a value outside 1..4).
void ApplyZoom(int zoom);
