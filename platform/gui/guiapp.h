// Start-up pieces every GUI program of the package shares.
#pragma once

class QWidget;

namespace platform {

// Makes long work dispatch pending Qt events (DispatchPendingMessages) in this program and in
// the plug-ins it loads, at most every 10 ms, on the thread that calls this.
void InstallQtDispatchHook();

// Shows a program's main window in the state its starter asked for (for example minimised).
void ShowWithStartupState(QWidget* mainWindow);

// Qt's own texts (the standard buttons, the file dialog, an edit field's menu) in Finnish, as
// the rest of the program is: Qt's translation qtbase_fi from Qt's translations directory,
// where the system has it. Returns whether it was there; without it those texts stay English.
// Needs a QCoreApplication, which keeps the translation for the rest of the run.
bool LoadQtTranslations();

}  // namespace platform
