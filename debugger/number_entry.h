// The texts of the number-entry dialog, kept apart from the dialog itself:
// how the preset is shown in the edit box and how the typed text is read.
#pragma once

#include <cstdint>

inline constexpr int NumberEntryMaxChars = 10;  // the edit box gives up at most this many characters
inline constexpr int NumberEntryTextSize = NumberEntryMaxChars + 2;
using NumberEntryText = char[NumberEntryTextSize];

// "0x%08lx" in hexadecimal mode, "%010ld" (signed 32-bit) in decimal mode.
void FormatNumberEntry(uint32_t value, bool hex, NumberEntryText& out);

// Reads at most the first NumberEntryMaxChars characters as a hexadecimal
// number (a leading "0x" accepted) or a signed decimal one; an empty text or
// one that does not convert gives the preset.
uint32_t ParseNumberEntry(const char* text, bool hex, uint32_t preset);
