// The breakpoint table (BreakpointTable, in core/memory.h) and the commands
// that edit it by typed address or entry number.
#pragma once

#include <cstdint>

// Index of the first entry holding address, or -1.
int FindBreakpoint(uint32_t address);
// Index of the first empty entry, or -1.
int FreeBreakpointSlot();
// Stores address in entry index; an index outside 0..11 means the first
// empty entry. 0 (nothing stored) when there is none.
int SetBreakpoint(int index, uint32_t address);
// Empties entry index; an index outside 0..11 empties the first entry holding
// address instead. 0 when there is none.
int ClearBreakpoint(int index, uint32_t address);
// The entry's value; an index outside 0..11 reads as an empty entry.
uint32_t GetBreakpoint(int index);

// "设置": asks for an address and stores it in the first empty entry, or
// warns that the table is full. A cancelled dialog changes nothing.
void AddBreakpointByAddress();
// "清除": asks for an entry number and clears it (a number outside 0..11
// clears the first entry holding address 0). A cancelled dialog changes nothing.
void ClearBreakpointByNumber();
