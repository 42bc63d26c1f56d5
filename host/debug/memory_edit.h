// Reading back an edited line of the memory window: the values typed after
// the address, as 16 bytes, 8 halfwords or 4 words of hexadecimal digits.
#pragma once

#include <cstdint>

enum class MemoryWidth { Bytes = 0, Halfwords = 1, Words = 2 };

// Writes every group of the text that holds valid digit pairs to the bus at
// lineAddress onwards (groups start at character offsets 0, 3, 6 ... for
// bytes, 0, 5, 10 ... for halfwords, 0, 9, 18, 27 for words); a group with
// an invalid pair is skipped. Returns how many groups were written.
int WriteEditedLine(uint32_t lineAddress, const char* values, MemoryWidth width);
