// ARM data processing: the shifter operand with its carry-out, the flag
// rules, and the handler shared by the register and immediate groups.
#pragma once

#include <bit>
#include <cstdint>

#include "cpu/arm_loop.h"

struct ShifterOut {
    uint32_t Value;
    uint32_t Carry;  // 0 or 1; the old C where the shifter leaves it unchanged
};

// Rm shifted by bits 11-7: LSR and ASR by 0 mean 32, ROR by 0 is RRX.
[[gnu::always_inline]] inline ShifterOut ShiftByImmediate(uint32_t op) {
    const uint32_t rm = Reg(op & 15);
    const uint32_t amount = (op >> 7) & 31;
    const uint32_t c = CarryBit();
    switch ((op >> 5) & 3) {
    case 0:
        if (amount == 0) return {rm, c};
        return {rm << amount, (rm >> (32 - amount)) & 1};
    case 1:
        if (amount == 0) return {0, rm >> 31};
        return {rm >> amount, (rm >> (amount - 1)) & 1};
    case 2:
        if (amount == 0) return {static_cast<uint32_t>(static_cast<int32_t>(rm) >> 31), rm >> 31};
        return {static_cast<uint32_t>(static_cast<int32_t>(rm) >> amount), (rm >> (amount - 1)) & 1};
    default:
        if (amount == 0) return {(c << 31) | (rm >> 1), rm & 1};
        return {std::rotr(rm, static_cast<int>(amount)), (rm >> (amount - 1)) & 1};
    }
}

// Rm shifted by the low byte of Rs. The processor reads its registers one
// cycle later here, so R15 reads as the instruction's address + 12.
[[gnu::always_inline]] inline ShifterOut ShiftByRegister(uint32_t op, uint32_t pc) {
    Reg(15) = pc + 12;
    const uint32_t rm = Reg(op & 15);
    const uint32_t amount = Reg((op >> 8) & 15) & 0xFF;
    const uint32_t c = CarryBit();
    if (amount == 0) return {rm, c};
    switch ((op >> 5) & 3) {
    case 0:
        if (amount < 32) return {rm << amount, (rm >> (32 - amount)) & 1};
        return {0, amount == 32 ? (rm & 1) : 0};
    case 1:
        if (amount < 32) return {rm >> amount, (rm >> (amount - 1)) & 1};
        return {0, amount == 32 ? (rm >> 31) : 0};
    case 2:
        if (amount < 32) return {static_cast<uint32_t>(static_cast<int32_t>(rm) >> amount), (rm >> (amount - 1)) & 1};
        return {static_cast<uint32_t>(static_cast<int32_t>(rm) >> 31), rm >> 31};
    default: {
        const uint32_t r = amount & 31;
        if (r == 0) return {rm, rm >> 31};
        return {std::rotr(rm, static_cast<int>(r)), (rm >> (r - 1)) & 1};
    }
    }
}

[[gnu::always_inline]] inline ShifterOut RegisterOperand(uint32_t op, uint32_t pc) {
    return (op & 0x10) ? ShiftByRegister(op, pc) : ShiftByImmediate(op);
}

// Bits 7-0 rotated right by twice bits 11-8; the carry-out is bit 31 of the
// value only when the rotation is not 0.
[[gnu::always_inline]] inline ShifterOut ImmediateOperand(uint32_t op) {
    const uint32_t rotation = (op >> 7) & 30;
    const uint32_t value = std::rotr(op & 0xFF, static_cast<int>(rotation));
    return {value, rotation ? value >> 31 : CarryBit()};
}

struct AluSum {
    uint32_t Value;
    uint32_t Carry;
    uint32_t Overflow;
};

// a + b + carryIn with the carry out of bit 31 and the signed overflow.
// Subtractions are a + NOT b + carryIn, so their carry is NOT borrow.
[[gnu::always_inline]] inline AluSum AddWithCarry(uint32_t a, uint32_t b, uint32_t carryIn) {
    const uint64_t wide = static_cast<uint64_t>(a) + b + carryIn;
    const uint32_t r = static_cast<uint32_t>(wide);
    return {r, static_cast<uint32_t>(wide >> 32), ((a ^ r) & (b ^ r)) >> 31};
}

[[gnu::always_inline]] inline uint32_t NzBits(uint32_t r) { return (r & FlagN) | (static_cast<uint32_t>(r == 0) << 30); }

inline void SetNz(uint32_t r) { CpuState.Cpsr = (CpuState.Cpsr & ~(FlagN | FlagZ)) | NzBits(r); }
inline void SetNzc(uint32_t r, uint32_t c) {
    CpuState.Cpsr = (CpuState.Cpsr & ~(FlagN | FlagZ | FlagC)) | NzBits(r) | (c << 29);
}
inline void SetNzcv(const AluSum& s) {
    CpuState.Cpsr = (CpuState.Cpsr & 0x0FFFFFFFu) | NzBits(s.Value) | (s.Carry << 29) | (s.Overflow << 28);
}

// Data processing for bits 27-20 = B (operation in B bits 4-1, S in bit 0).
// CMP without S in the immediate group (0x34) executes as CMPS.
template <uint32_t B>
[[gnu::always_inline]] inline bool DataProcessing(uint32_t op, ArmLoop& L, ShifterOut op2) {
    constexpr uint32_t Operation = (B >> 1) & 15;
    constexpr bool S = (B & 1) || B == 0x34;
    constexpr bool WritesRd = Operation < 8 || Operation > 11;
    // MOVS with an immediate sets N and Z only, whatever the rotation.
    constexpr bool KeepsCarry = B == 0x3B;

    const uint32_t rn = Reg((op >> 16) & 15);
    uint32_t result;
    if constexpr (Operation == 0 || Operation == 1 || Operation == 8 || Operation == 9 || Operation >= 12) {
        if constexpr (Operation == 0 || Operation == 8) result = rn & op2.Value;
        else if constexpr (Operation == 1 || Operation == 9) result = rn ^ op2.Value;
        else if constexpr (Operation == 12) result = rn | op2.Value;
        else if constexpr (Operation == 13) result = op2.Value;
        else if constexpr (Operation == 14) result = rn & ~op2.Value;
        else result = ~op2.Value;
        if constexpr (S) {
            if constexpr (KeepsCarry) SetNz(result);
            else SetNzc(result, op2.Carry);
        }
    } else {
        AluSum sum;
        if constexpr (Operation == 2 || Operation == 10) sum = AddWithCarry(rn, ~op2.Value, 1);
        else if constexpr (Operation == 3) sum = AddWithCarry(op2.Value, ~rn, 1);
        else if constexpr (Operation == 4 || Operation == 11) sum = AddWithCarry(rn, op2.Value, 0);
        else if constexpr (Operation == 5) sum = AddWithCarry(rn, op2.Value, CarryBit());
        else if constexpr (Operation == 6) sum = AddWithCarry(rn, ~op2.Value, CarryBit());
        else sum = AddWithCarry(op2.Value, ~rn, CarryBit());
        result = sum.Value;
        if constexpr (S) SetNzcv(sum);
    }

    if constexpr (!WritesRd) {
        L.Pc += 4;
        return true;
    } else {
        const uint32_t rd = (op >> 12) & 15;
        if (rd != 15) [[likely]] {
            Reg(rd) = result;
            L.Pc += 4;
            return true;
        }
        Reg(15) = result;
        L.Jump(result);
        // Only MOVS PC, Rm and SUBS PC, LR, #imm return from an exception;
        // every other S form just jumps with the flags set.
        if constexpr (B == 0x1B || B == 0x25) {
            L.Store();
            const bool goOn = ReturnFromException(result, B == 0x25, L.Remaining);
            L.Reload();
            return goOn;
        }
        return true;
    }
}
