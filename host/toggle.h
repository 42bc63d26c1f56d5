// The commands that flip one setting: the flip, the item's check mark to
// match, and one of two status-log lines.
#pragma once

// Flips setting (to 1 or 0), checks or clears item id and logs onText when
// it became set, offText when it became clear (null: nothing logged).
// Returns the new value.
int ToggleSetting(int& setting, int id, const char* onText, const char* offText);
