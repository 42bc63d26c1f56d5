// ARM block transfers (LDM/STM), B = bits 27-20 in 0x80-0x9F: bit 4
// pre-step, 3 up, 2 S, 1 write-back, 0 load; register list in bits 15-0.
// Only the forms below are emulated; the decode rejects the others.
#pragma once

#include <bit>
#include <cstdint>

#include "core/bus.h"
#include "cpu/arm_loop.h"
#include "cpu/direct_read.h"

constexpr bool BlockFormEmulated(uint32_t b) {
    switch (b) {
    case 0x80: case 0x81: case 0x82: case 0x87: case 0x88: case 0x89: case 0x8A: case 0x8B:
    case 0x90: case 0x91: case 0x92: case 0x93: case 0x94: case 0x98: case 0x99: case 0x9B: return true;
    default: return false;
    }
}

struct BlockOutcome {
    uint32_t Target;  // the loaded R15 when Jumped
    bool Jumped;
};

// One word per listed register, visited from R15 down for the descending
// forms and from R0 up for the ascending ones; the address moves by 4 before
// or after each word. LDMDA with S (0x87) is the odd one: it visits the
// registers upwards while the address goes down, and like STMDB with S
// (0x94) it moves R13 and R14 of the user bank unless the mode is user.
// Stores read R15 as the instruction's address + 12.
template <uint32_t B>
[[gnu::noinline]] BlockOutcome BlockTransfer(uint32_t op, uint32_t pc) {
    static_assert(BlockFormEmulated(B));
    constexpr bool Before = B & 0x10;
    constexpr bool Up = B & 0x08;
    constexpr bool Load = B & 0x01;
    constexpr bool Ascending = Up || B == 0x87;
    constexpr bool UserBank = B == 0x87 || B == 0x94;
    constexpr bool BusReads = B == 0x81 || B == 0x9B;
    constexpr bool WriteBack = (B & 0x02) && B != 0x87;
    constexpr bool KeepLoadedBase = B == 0x8B;  // LDMIA! leaves a listed base as loaded
    constexpr uint32_t Step = Up ? 4u : ~3u;     // +4 or -4

    const uint32_t n = (op >> 16) & 15;
    const uint32_t list = op & 0xFFFF;
    if constexpr (!Load) Reg(15) = pc + 12;
    const bool userBank = UserBank && (CpuState.Cpsr & 0x1F) != ModeUser;
    uint32_t address = Reg(n);
    for (uint32_t rest = list; rest != 0;) {
        uint32_t i;
        if constexpr (Ascending) {
            i = static_cast<uint32_t>(std::countr_zero(rest));
            rest &= rest - 1;
        } else {
            i = 31 - static_cast<uint32_t>(std::countl_zero(rest));
            rest &= ~(1u << i);
        }
        if constexpr (Before) address += Step;
        uint32_t* slot = &Reg(i);
        if (userBank && (i == 13 || i == 14))
            slot = i == 13 ? &CpuState.R13Bank[ModeUser] : &CpuState.R14Bank[ModeUser];
        if constexpr (Load) *slot = BusReads ? MemRead32(address) : DirectRead32(address);
        else MemWrite32(address, *slot);
        if constexpr (!Before) address += Step;
    }
    if constexpr (WriteBack) {
        if (!KeepLoadedBase || !(list & (1u << n))) Reg(n) = address;
    }
    if constexpr (Load)
        if (list & 0x8000) return {Reg(15), true};
    return {0, false};
}
