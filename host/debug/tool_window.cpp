#include "host/debug/tool_window.h"

#include "core/memory.h"

bool OpenToolWindow(ToolWindow& window) {
    if (window.Handle) return false;
    // Taken first: the window system may report a place of its own choosing
    // while the dialog is being shown.
    const int x = window.X ? *window.X : 0, y = window.Y ? *window.Y : 0;
    window.Handle = Ui->CreateDialog(window.Template, window.Procedures);
    if (!window.Handle) return false;
    if (window.X && window.Y) {
        Ui->MoveDialog(window.Handle, x, y);
        ToolWindowMoved(window, x, y);
    }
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

int DoubleClickedLine(DialogHandle dialog, int list) {
    const int line = Ui->ListSelection(dialog, list);
    if (line < 0) Ui->MessageBox(dialog, "LB_GETCURSEL 未选定任何项目", "错误", BoxIcon::Warning);
    return line;
}

void UseFixedFont(DialogHandle dialog, int control) {
    if (Ui->SetControlFixedFont) Ui->SetControlFixedFont(dialog, control);
}

uint32_t RegionStart(uint32_t address) { return address & 0xFF000000u; }
uint32_t RegionSize(uint32_t address) { return PageTable.Size[address >> 24]; }

void SetViewScrollBar(DialogHandle dialog, int control, uint32_t address, uint32_t end, int page) {
    Ui->ScrollSetup(dialog, control, 0, static_cast<int>(end), page, static_cast<int>(address & 0xFFFFFF));
}

int64_t ScrolledAddress(uint32_t address, ScrollAction action, int position, uint32_t line, uint32_t page,
                        uint32_t end) {
    switch (action) {
    case ScrollAction::LineUp: return int64_t{address} - line;
    case ScrollAction::LineDown: return int64_t{address} + line;
    case ScrollAction::PageUp: return int64_t{address} - page;
    case ScrollAction::PageDown: return int64_t{address} + page;
    case ScrollAction::Thumb: return RegionStart(address) | (static_cast<uint32_t>(position) & 0xFFFFFF);
    case ScrollAction::Top: return RegionStart(address);
    case ScrollAction::Bottom: break;
    }
    return int64_t{RegionStart(address)} + end;
}
