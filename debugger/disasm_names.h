// Names and operand texts shared by the THUMB and ARM disassemblers.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<const char*, 16> RegisterNames = {
    "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11", "R12", "SP", "LR", "PC"};

// Condition codes 0..13 by name; 14 (always) is written as no suffix, and 15
// is never named (the ARM disassembler rejects it before decoding).
inline constexpr std::array<const char*, 15> ConditionNames = {
    "EQ", "NE", "CS", "CC", "MI", "PL", "VS", "VC", "HI", "LS", "GE", "LT", "GT", "LE", ""};

// A register list as "{R0-R3,R5": runs of neighbours joined with "-", items
// separated by "," and no closing brace. Sixteen registers need at most 35
// characters (runs of two with gaps of one), so 48 leaves room.
inline constexpr int RegisterListSize = 48;
using RegisterListText = char[RegisterListSize];
void FormatRegisterList(uint32_t bits, int count, RegisterListText& out);
