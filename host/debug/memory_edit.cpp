#include "host/debug/memory_edit.h"

#include <cstring>

#include "core/bus.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte of the two characters at offset, or -1 when either is not a
// hexadecimal digit (or lies past the end of the text).
int Pair(const char* text, size_t length, size_t offset) {
    if (offset + 2 > length) return -1;
    const int high = HexDigit(text[offset]), low = HexDigit(text[offset + 1]);
    return high < 0 || low < 0 ? -1 : high << 4 | low;
}

// The group of pairs bytes at offset, the first pair the most significant;
// false if any pair is invalid.
bool Group(const char* text, size_t length, size_t offset, int pairs, uint32_t& value) {
    value = 0;
    for (int k = 0; k < pairs; ++k) {
        const int byte = Pair(text, length, offset + 2 * k);
        if (byte < 0) return false;
        value = value << 8 | static_cast<uint32_t>(byte);
    }
    return true;
}

}  // namespace

int WriteEditedLine(uint32_t lineAddress, const char* values, MemoryWidth width) {
    const size_t length = std::strlen(values);
    const int pairs = width == MemoryWidth::Bytes ? 1 : width == MemoryWidth::Halfwords ? 2 : 4;
    const int groups = 16 / pairs;
    const size_t stride = 2 * pairs + 1;
    int written = 0;
    for (int k = 0; k < groups; ++k) {
        uint32_t value;
        if (!Group(values, length, k * stride, pairs, value)) continue;
        const uint32_t address = lineAddress + static_cast<uint32_t>(k * pairs);
        if (pairs == 1) MemWrite8(address, static_cast<uint8_t>(value));
        if (pairs == 2) MemWrite16(address, static_cast<uint16_t>(value));
        if (pairs == 4) MemWrite32(address, value);
        ++written;
    }
    return written;
}
