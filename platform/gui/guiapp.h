// Start-up pieces every GUI program of the package shares.
#pragma once

class QWidget;

namespace platform {

// Makes long work dispatch pending Qt events (DispatchPendingMessages) in this program and in
// the plug-ins it loads, at most every 10 ms, on the thread that calls this.
void InstallQtDispatchHook();

// Shows a program's main window in the state its starter asked for (for example minimised).
void ShowWithStartupState(QWidget* mainWindow);

}  // namespace platform
