#include "debugger/disasm_names.h"

#include <cstring>

namespace {

void Append(RegisterListText& out, size_t& length, const char* text) {
    const size_t n = std::strlen(text);
    if (length + n >= RegisterListSize) return;  // cannot happen for 16 registers; kept in bounds anyway
    std::memcpy(out + length, text, n + 1);
    length += n;
}

}  // namespace

void FormatRegisterList(uint32_t bits, int count, RegisterListText& out) {
    size_t length = 0;
    out[0] = '\0';
    Append(out, length, "{");
    int last = -1;       // the last register written or joined to a run
    bool inRun = false;  // last extends a run whose end is not yet written
    for (int r = 0; r < count; ++r) {
        if (!(bits >> r & 1)) continue;
        if (last < 0) {
            Append(out, length, RegisterNames[r]);
        } else if (r == last + 1) {
            inRun = true;
        } else {
            if (inRun) {
                Append(out, length, "-");
                Append(out, length, RegisterNames[last]);
                inRun = false;
            }
            Append(out, length, ",");
            Append(out, length, RegisterNames[r]);
        }
        last = r;
    }
    if (inRun) {
        Append(out, length, "-");
        Append(out, length, RegisterNames[last]);
    }
}
