// The longer texts the information windows show.
#pragma once

// The version history, newest first, one list line per "\n"-separated line.
extern const char* const VersionHistoryText;
// The two credit lines of the About box.
extern const char* const AboutCredits[2];
