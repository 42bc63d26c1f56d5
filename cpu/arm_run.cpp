// RunArm: the ARM-state budget loop. Fetch, condition test, one indexed jump
// on bits 27-20 into the handlers of arm_decode.h, and a constant cost per
// instruction that is re-read only when execution jumps.
#include <array>
#include <cstring>

#include "cpu/arm_decode.h"
#include "cpu/arm_loop.h"
#include "cpu/cpu.h"
#include "cpu/direct_read.h"

namespace {

// Bit f of entry c: condition c passes with the flags NZCV = f.
constexpr std::array<uint16_t, 16> ConditionTable = [] {
    std::array<uint16_t, 16> table{};
    for (uint32_t f = 0; f < 16; ++f) {
        const bool n = f & 8, z = f & 4, c = f & 2, v = f & 1;
        const bool pass[16] = {z,  !z, c,          !c,        n,           !n,          v,    !v,
                               c && !z, !c || z, n == v, n != v, !z && n == v, z || n != v, true, false};
        for (uint32_t cond = 0; cond < 16; ++cond)
            if (pass[cond]) table[cond] |= static_cast<uint16_t>(1u << f);
    }
    return table;
}();

inline bool ConditionPasses(uint32_t cond, uint32_t cpsr) { return (ConditionTable[cond] >> (cpsr >> 28)) & 1; }

constexpr char BadConditionMessage[] = "错误的条件代码";

#define WG_ARM_CASE(b) \
    case b: return ArmExecute<b>(op, L);
#define WG_ARM_CASES16(h)                                                                                  \
    WG_ARM_CASE(h + 0x0) WG_ARM_CASE(h + 0x1) WG_ARM_CASE(h + 0x2) WG_ARM_CASE(h + 0x3) WG_ARM_CASE(h + 0x4) \
    WG_ARM_CASE(h + 0x5) WG_ARM_CASE(h + 0x6) WG_ARM_CASE(h + 0x7) WG_ARM_CASE(h + 0x8) WG_ARM_CASE(h + 0x9) \
    WG_ARM_CASE(h + 0xA) WG_ARM_CASE(h + 0xB) WG_ARM_CASE(h + 0xC) WG_ARM_CASE(h + 0xD) WG_ARM_CASE(h + 0xE) \
    WG_ARM_CASE(h + 0xF)

[[gnu::always_inline]] inline bool Execute(uint32_t op, ArmLoop& L) {
    switch ((op >> 20) & 0xFF) {
        WG_ARM_CASES16(0x00) WG_ARM_CASES16(0x10) WG_ARM_CASES16(0x20) WG_ARM_CASES16(0x30)
        WG_ARM_CASES16(0x40) WG_ARM_CASES16(0x50) WG_ARM_CASES16(0x60) WG_ARM_CASES16(0x70)
        WG_ARM_CASES16(0x80) WG_ARM_CASES16(0x90) WG_ARM_CASES16(0xA0) WG_ARM_CASES16(0xB0)
        WG_ARM_CASES16(0xC0) WG_ARM_CASES16(0xD0) WG_ARM_CASES16(0xE0) WG_ARM_CASES16(0xF0)
    }
    __builtin_unreachable();
}

#undef WG_ARM_CASES16
#undef WG_ARM_CASE

}  // namespace

int32_t RunArm(int32_t budget) {
    ArmLoop L;
    if (!BeginBudget(budget, L.Remaining)) return budget;
    L.Jump(CpuState.Pc);
    for (;;) {
        const uint32_t op = DirectRead32(L.Pc);
        Reg(15) = L.Pc + 8;
        if (ConditionPasses(op >> 28, CpuState.Cpsr)) [[likely]] {
            if (!Execute(op, L)) break;
        } else {
            if ((op >> 28) == 15) std::memcpy(CpuMessage, BadConditionMessage, sizeof BadConditionMessage);
            L.Pc += 4;
        }
        L.Remaining -= L.Cost;
        if (L.Remaining <= 0) break;
    }
    CpuState.Pc = L.Pc;
    return budget - L.Remaining;
}
