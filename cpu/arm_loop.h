// The working state of one RunArm call, shared by the inline instruction
// handlers. The handlers are instantiated per value of bits 27-20 and
// inlined into the interpreter's dispatch, so the loop state stays in host
// registers; CpuState.Pc is written back before every call that reads or
// moves it (the services of the processor core) and when RunArm returns.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

struct ArmLoop {
    uint32_t Pc;        // address of the instruction being executed
    int32_t Remaining;  // budget left before the current instruction's cost
    int32_t Cost;       // cycles per instruction where execution stands

    // Execution moves by a jump: the cost follows the new region.
    void Jump(uint32_t target) {
        Pc = target;
        Cost = ArmCycleCost[(target >> 24) & 15];
    }
    // Around calls of the core's services, which work on CpuState.Pc.
    void Store() const { CpuState.Pc = Pc; }
    void Reload() { Jump(CpuState.Pc); }
};

// Every handler returns true to go on with the budget loop, false when the
// interpreter must return at once (a halting system call or the nesting
// limit); Remaining then holds the budget that is not used.

inline uint32_t& Reg(uint32_t n) { return CpuState.R[n]; }
inline uint32_t CarryBit() { return (CpuState.Cpsr >> 29) & 1; }
