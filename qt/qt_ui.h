// The user-interface services on Qt 6 Widgets.
#pragma once

class MainWindow;

// Installs the Qt table as Ui; a QApplication must exist.
void InstallQtUi();
// The main window while it exists (tests look at its menu and picture).
MainWindow* QtMainWindow();
