// The debugger's disassemblers: one line of upper-case assembly text per
// instruction, decoded on one byte of the instruction with fixed formats.
#pragma once

#include <cstdint>

// Room for the longest text either disassembler can produce (a block
// transfer with a sixteen-register list is the longest) and its terminator.
inline constexpr int DisasmTextSize = 64;
using DisasmText = char[DisasmTextSize];

// Read the instruction through the bus (with the read side effects of hooked
// regions) and write its text into out.
void ThumbDisassemble(uint32_t address, DisasmText& out);
void ArmDisassemble(uint32_t address, DisasmText& out);

// The same texts for an instruction already in hand; address is where it lies
// (branch targets are relative to it).
void FormatThumbInstruction(uint16_t halfword, uint32_t address, DisasmText& out);
void FormatArmInstruction(uint32_t word, uint32_t address, DisasmText& out);

// One line of the program window: the program-counter and breakpoint markers,
// the address, the raw instruction and its text.
inline constexpr int ProgramLineSize = 128;
using ProgramLine = char[ProgramLineSize];
void FormatProgramLine(uint32_t address, bool thumb, ProgramLine& out);
