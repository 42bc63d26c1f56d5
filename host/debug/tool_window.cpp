#include "host/debug/tool_window.h"

#include "core/memory.h"

bool OpenToolWindow(ToolWindow& window) { return OpenRememberedWindow(window, window.Procedures); }

void CloseToolWindow(ToolWindow& window) {
    if (!window.Handle) return;
    const DialogHandle handle = window.Handle;
    RememberedWindowClosed(window);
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
