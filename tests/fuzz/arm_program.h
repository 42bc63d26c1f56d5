// Small hand-assembled ARM programs for the processor fuzz target's seeds and
// for the regression cases made from what it found: a 1 KB cartridge image
// filled from its start.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/memory.h"

struct ArmProgram {
    std::vector<uint8_t> Image = std::vector<uint8_t>(0x400, 0);
    uint32_t At = 0;

    void Word(uint32_t w) {
        Store32(Image.data() + At, w);
        At += 4;
    }
    // Loads a 32-bit constant with MOV and up to three ORRs of rotated bytes.
    void Set(uint32_t rd, uint32_t value) {
        Word(0xE3A00000 | rd << 12 | (value & 0xFF));
        for (uint32_t k = 1; k < 4; ++k)
            if (const uint32_t byte = (value >> (8 * k)) & 0xFF)
                Word(0xE3800000 | rd << 16 | rd << 12 | (16 - 4 * k) << 8 | byte);
    }
    void Store32At(uint32_t rd, uint32_t rn, uint32_t offset) { Word(0xE5800000 | rn << 16 | rd << 12 | offset); }
    void Store16At(uint32_t rd, uint32_t rn, uint32_t offset) {
        Word(0xE1C000B0 | rn << 16 | rd << 12 | (offset & 0xF0) << 4 | (offset & 0xF));
    }
    // I/O register writes through r11, which must hold 0x04000000.
    void Io16(uint32_t reg, uint32_t value) {
        Set(0, value);
        Store16At(0, 11, reg);
    }
    void Io32(uint32_t reg, uint32_t value) {
        Set(0, value);
        Store32At(0, 11, reg);
    }
    void SystemCall(uint32_t n) { Word(0xEF000000 | n << 16); }
    // Continues in THUMB state at the next word: ADD r4, pc, #1; BX r4.
    void ToThumb() {
        Word(0xE28F4001);
        Word(0xE12FFF14);
    }
    // Two THUMB instructions in one word, the first at the lower address.
    void Thumb(uint16_t first, uint16_t second) { Word(first | static_cast<uint32_t>(second) << 16); }
    void Loop() { Word(0xEAFFFFFE); }  // B .
    void Data(uint32_t at, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), Image.begin() + at);
    }
};
