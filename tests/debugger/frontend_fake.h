// A recording stand-in for the window program's side of the debugger.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debugger/frontend.h"

struct FakeFrontEnd {
    std::vector<std::string> Calls;  // "begin", "end", "present", "refresh", "post", "entry", "warning"
    uint32_t ProgramAddress = 0;
    bool EntryAccepted = true;  // false: the dialog is cancelled
    uint32_t EntryValue = 0;
    // What the dialog and the warning box were asked to show.
    std::string Title, Prompt, Caption, Text;
    DebugOwner Owner = DebugOwner::MainWindow;
    uint32_t Preset = 0xDEADBEEF;
    bool Hex = false;

    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : Calls) n += c == call;
        return n;
    }
};

// Installs the fake as DebugFrontEnd for the fixture's lifetime.
FakeFrontEnd& InstallFakeFrontEnd();
void RemoveFakeFrontEnd();
