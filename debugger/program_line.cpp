// The program window's line: ">" marks the next instruction, "*" a breakpoint.
#include <cstdio>

#include "core/bus.h"
#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/disasm.h"

void FormatProgramLine(uint32_t address, bool thumb, ProgramLine& out) {
    const char pcMark = address == CpuState.Pc ? '>' : ' ';
    const char breakMark = FindBreakpoint(address) >= 0 ? '*' : ' ';
    DisasmText text;
    if (thumb) {
        const uint32_t halfword = MemRead16(address);
        ThumbDisassemble(address, text);
        std::snprintf(out, ProgramLineSize, "%c%c%08X | %04X     : %s", pcMark, breakMark, address, halfword, text);
    } else {
        const uint32_t word = MemRead32(address);
        ArmDisassemble(address, text);
        std::snprintf(out, ProgramLineSize, "%c%c%08X | %08X : %s", pcMark, breakMark, address, word, text);
    }
}
