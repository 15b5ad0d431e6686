// Whether the user is answering a dialog of a window. The program's dialogs are window-modal,
// and Qt leaves the window under a window-modal dialog enabled, so that isEnabled() alone
// does not tell; the timed work of the main window (the fetch tick, the macro presentation)
// waits while one is open.
#pragma once

class QWidget;

// True while a modal window is shown that blocks `window`: an application-modal one, or a
// window-modal one that `window` or one of its children owns.
bool ModalDialogOpen(const QWidget* window);
