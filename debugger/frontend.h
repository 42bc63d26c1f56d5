// What the debugger's commands need from the window program, as a table of
// operations. The window program installs its own; until it does (and in the
// command-line tools) the defaults stand in: no picture, no dialogs, the
// program window's address kept in a variable, warnings through
// ShowMessageBox.
#pragma once

#include <cstdint>

// The window that owns a dialog or a message box.
enum class DebugOwner { MainWindow, BreakpointList };

struct DebuggerFrontEnd {
    // The current display back end around partial frames; Present shows the
    // frame buffer on the main window's whole client area.
    void (*BeginFrame)();
    void (*EndFrame)();
    void (*Present)();
    // The program window's view address (set with its alignment rules, then
    // the window is refreshed).
    uint32_t (*GetProgramAddress)();
    void (*SetProgramAddress)(uint32_t address);
    void (*RefreshDebugWindows)();
    // Posts the run/pause command to the main window; the message loop
    // carries it out later.
    void (*PostRunPause)();
    // The modal number-entry dialog (texts through number_entry.h): true with
    // the entered value, false when the user cancelled.
    bool (*NumberEntry)(DebugOwner owner, const char* title, const char* prompt, uint32_t preset, bool hex,
                        uint32_t& value);
    void (*ShowWarning)(DebugOwner owner, const char* caption, const char* text);
};

extern const DebuggerFrontEnd DefaultDebuggerFrontEnd;
extern DebuggerFrontEnd DebugFrontEnd;
