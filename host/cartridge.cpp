#include "host/cartridge.h"

#include <cstdio>

#include "host/menu_state.h"
#include "host/notify.h"
#include "host/options.h"
#include "host/session.h"
#include "host/ui.h"

char CurrentRomPath[PathBufferSize] = "";
void (*RefreshRomInfoHook)() = nullptr;

void RefreshRomInfo() {
    if (RefreshRomInfoHook) RefreshRomInfoHook();
}

bool LoadStartupCartridge(const char* path) {
    std::snprintf(CurrentRomPath, sizeof CurrentRomPath, "%s", path);
    if (SessionLoad(CurrentRomPath)) {
        EnableCartridgeCommands(true);
        RefreshRomInfo();
        StatusLog("- 载入 ROM 文件");
        return true;
    }
    if (SaveStoreRefused) return false;  // LoadRom has told the user
    StatusLog(WrongFileTypeLog);
    Ui->MessageBox(OwnerMainWindow, WrongFileTypeMessage, ProgramCaption, BoxIcon::Error);
    RomLoaded = 0;
    return false;
}
