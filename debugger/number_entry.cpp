#include "debugger/number_entry.h"

#include <cstdio>
#include <cstring>

void FormatNumberEntry(uint32_t value, bool hex, NumberEntryText& out) {
    if (hex)
        std::snprintf(out, NumberEntryTextSize, "0x%08x", value);
    else
        std::snprintf(out, NumberEntryTextSize, "%010d", static_cast<int32_t>(value));
}

uint32_t ParseNumberEntry(const char* text, bool hex, uint32_t preset) {
    char field[NumberEntryMaxChars + 1];
    std::strncpy(field, text, NumberEntryMaxChars);
    field[NumberEntryMaxChars] = '\0';
    if (field[0] == '\0') return preset;
    if (hex) {
        unsigned long value;
        return std::sscanf(field, "%10lx", &value) == 1 ? static_cast<uint32_t>(value) : preset;
    }
    long value;
    return std::sscanf(field, "%10ld", &value) == 1 ? static_cast<uint32_t>(value) : preset;
}
