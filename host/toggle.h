// The commands that flip one setting: the flip, the item's check mark to
// match, and one of two status-log lines.
#pragma once

#include <cstddef>

// Flips setting (to 1 or 0), checks or clears item id and logs onText when
// it became set, offText when it became clear (null: nothing logged).
// Returns the new value.
int ToggleSetting(int& setting, int id, const char* onText, const char* offText);

// A group of such commands served by one handler.
struct ToggleRow {
    int Id;
    int* Setting;
    const char* OnText;
    const char* OffText;
};
// Toggles the row of id, if the group has one.
template <size_t N>
void ToggleFromRows(const ToggleRow (&rows)[N], int id) {
    for (const ToggleRow& row : rows)
        if (row.Id == id) ToggleSetting(*row.Setting, id, row.OnText, row.OffText);
}
