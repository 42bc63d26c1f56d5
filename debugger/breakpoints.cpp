/*
 * Edits a fixed table of breakpoint addresses in which an entry equal to NoBreakpoint counts as
 * empty. Finding a free slot is therefore an ordinary search for that value, and setting or
 * clearing falls back on a search when the index is out of range. The two dialog commands use the
 * same functions and refresh the debug windows even after a cancel.
 */
#include "debugger/breakpoints.h"

#include "core/memory.h"
#include "debugger/frontend.h"

namespace {

bool ValidIndex(int index) { return index >= 0 && index < BreakpointCount; }

}  // namespace

int FindBreakpoint(uint32_t address) {
    for (int i = 0; i < BreakpointCount; ++i)
        if (BreakpointTable[i] == address) return i;
    return -1;
}

int FreeBreakpointSlot() { return FindBreakpoint(NoBreakpoint); }

int SetBreakpoint(int index, uint32_t address) {
    if (!ValidIndex(index)) index = FreeBreakpointSlot();
    if (index < 0) return 0;
    BreakpointTable[index] = address;
    return 1;
}

int ClearBreakpoint(int index, uint32_t address) {
    if (!ValidIndex(index)) index = FindBreakpoint(address);
    if (index < 0) return 0;
    BreakpointTable[index] = NoBreakpoint;
    return 1;
}

uint32_t GetBreakpoint(int index) { return ValidIndex(index) ? BreakpointTable[index] : NoBreakpoint; }

void AddBreakpointByAddress() {
    uint32_t address;
    if (FreeBreakpointSlot() < 0)
        DebugFrontEnd.ShowWarning(DebugOwner::BreakpointList, "断点溢出",
                                  "没有剩余的断点记录空间，请先清除其它断点。");
    else if (DebugFrontEnd.NumberEntry(DebugOwner::BreakpointList, "断点地址", "输入地址:", 0, true, address))
        SetBreakpoint(-1, address);
    DebugFrontEnd.RefreshDebugWindows();
}

void ClearBreakpointByNumber() {
    uint32_t number;
    // A number above the int32_t range turns negative in the cast and fails ValidIndex like other
    // bad indexes.
    if (DebugFrontEnd.NumberEntry(DebugOwner::BreakpointList, "清除断点", "输入断点序号", 0, false, number))
        ClearBreakpoint(static_cast<int32_t>(number), 0);
    DebugFrontEnd.RefreshDebugWindows();
}
