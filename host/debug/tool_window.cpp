#include "host/debug/tool_window.h"

#include "core/memory.h"

bool OpenToolWindow(ToolWindow& window) {
    if (window.Handle) return false;
    // Taken first: the window system may report a place of its own choosing
    // while the dialog is being shown.
    const int x = window.X ? *window.X : 0, y = window.Y ? *window.Y : 0;
    window.Handle = Ui->CreateDialog(window.Template, window.Procedures);
    if (!window.Handle) return false;
    if (window.X && window.Y) Ui->MoveDialog(window.Handle, x, y);
    if (window.Enable) *window.Enable = 1;
    return true;
}

void ToolWindowMoved(ToolWindow& window, int x, int y) {
    if (window.X && window.Y) {
        *window.X = x;
        *window.Y = y;
    }
}

void ToolWindowClosed(ToolWindow& window) {
    if (window.Enable) *window.Enable = 0;
    window.Handle = 0;
}

void CloseToolWindow(ToolWindow& window) {
    if (!window.Handle) return;
    const DialogHandle handle = window.Handle;
    ToolWindowClosed(window);
    Ui->EndDialog(handle, 0);
}

void ShowNoSelectionBox(DialogHandle owner) {
    Ui->MessageBox(owner, "LB_GETCURSEL 未选定任何项目", "错误", BoxIcon::Warning);
}

void UseFixedFont(DialogHandle dialog, int control) {
    if (Ui->SetControlFixedFont) Ui->SetControlFixedFont(dialog, control);
}

uint32_t RegionStart(uint32_t address) { return address & 0xFF000000u; }
uint32_t RegionSize(uint32_t address) { return PageTable.Size[address >> 24]; }
