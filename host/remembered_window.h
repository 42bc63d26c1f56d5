// The modeless windows that remember where they were (the information
// windows and the debugger's tool windows): at most one of each, opened at their stored place,
// their "Enable" setting set while they are open, their position stored whenever they move.
#pragma once

#include <cstdint>

#include "host/ui.h"

struct RememberedWindow {
    int TemplateId;
    // The settings; null for a window that remembers nothing (the About box).
    int* Enable;
    int32_t* Xpos;
    int32_t* Ypos;
    DialogHandle Handle;  // 0 while closed
};

// Creates the window unless it is open already (false then); moves it to its
// stored place and sets its Enable setting. The procedures' Moved and Closed
// must call the two functions below.
bool OpenRememberedWindow(RememberedWindow& window, const DialogProcedures* procedures);
void RememberedWindowMoved(RememberedWindow& window, int x, int y);
// The user closed it: Enable := 0 and the handle forgotten.
void RememberedWindowClosed(RememberedWindow& window);
// Forgets every window's handle without touching its settings, as when the
// main window and all it owns went away.
void ForgetRememberedWindows();
