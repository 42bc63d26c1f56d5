// The runner's exit status. Stages that find a failure after the run has
// started raise it; the highest-ranking one raised is the program's status.
#pragma once

enum RunnerExit : int {
    ExitSuccess = 0,
    ExitRefused = 2,    // a bad option, or an input that could not be loaded (or was found damaged)
    ExitNotStored = 3,  // the run finished but its output could not be stored
};

// A refused input outranks an output that could not be stored.
void RaiseExitStatus(int status);
int ExitStatus();

// Stores the save memory at exit (the ".sav" if it changed, the ".eep" if
// it changed), printing one line per file that could not be stored, naming
// it and the reason, and one per backup that could not be kept. False when
// a file was not stored.
bool StoreSaveMemoryAtExit();
