// The 256 values of a decode byte as pairs of hexadecimal digits, for the
// threaded dispatch of both interpreters: WG_EACH_BYTE(Each) expands to
// Each(0, 0) Each(0, 1) ... Each(F, F), so that one macro builds the label
// table and another the 256 handler copies.
#pragma once

#define WG_BYTE_ROW(Each, h)                                                                          \
    Each(h, 0) Each(h, 1) Each(h, 2) Each(h, 3) Each(h, 4) Each(h, 5) Each(h, 6) Each(h, 7) Each(h, 8) \
    Each(h, 9) Each(h, A) Each(h, B) Each(h, C) Each(h, D) Each(h, E) Each(h, F)
#define WG_EACH_BYTE(Each)                                                                       \
    WG_BYTE_ROW(Each, 0) WG_BYTE_ROW(Each, 1) WG_BYTE_ROW(Each, 2) WG_BYTE_ROW(Each, 3)           \
    WG_BYTE_ROW(Each, 4) WG_BYTE_ROW(Each, 5) WG_BYTE_ROW(Each, 6) WG_BYTE_ROW(Each, 7)           \
    WG_BYTE_ROW(Each, 8) WG_BYTE_ROW(Each, 9) WG_BYTE_ROW(Each, A) WG_BYTE_ROW(Each, B)           \
    WG_BYTE_ROW(Each, C) WG_BYTE_ROW(Each, D) WG_BYTE_ROW(Each, E) WG_BYTE_ROW(Each, F)
