// The program's own message box: every notice, warning and question goes through it.
#pragma once

class QWidget;

// Shows `text` under `caption` with OK, "&Peruuta" when `withCancel`, and "&Apua" opening the
// pop-up help topic `helpNumber` when that is not 0. Without an owner every other window of
// the program is disabled while it is shown. True when it was closed with OK (800).
bool MessageDialog(const char* caption, const char* text, int helpNumber, bool withCancel,
                   QWidget* owner);
