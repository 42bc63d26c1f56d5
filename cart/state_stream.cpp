#include "cart/state_stream.h"

#include <cstring>

bool StateWrite(StateStream& s, const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (!s.Failed && s.OutBuffer) {
        s.OutBuffer->insert(s.OutBuffer->end(), p, p + length);
        return true;
    }
    if (s.Failed || !s.Out) {
        s.Failed = true;
        return false;
    }
    while (length > 0) {
        const unsigned chunk = length > 0x40000000u ? 0x40000000u : static_cast<unsigned>(length);
        if (gzwrite(s.Out, p, chunk) != static_cast<int>(chunk)) {
            s.Failed = true;
            return false;
        }
        p += chunk;
        length -= chunk;
    }
    return true;
}

bool StateRead(StateStream& s, void* data, size_t length) {
    if (s.Failed || !s.In || s.InSize - s.InPos < length) {
        s.Failed = true;
        return false;
    }
    std::memcpy(data, s.In + s.InPos, length);
    s.InPos += length;
    return true;
}
