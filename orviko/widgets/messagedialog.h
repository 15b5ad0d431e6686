// The program's own message box: every notice, warning and question goes through it.
#pragma once

#include <functional>

class QWidget;

// Shows `text` under `caption` with OK, "&Peruuta" when `withCancel`, and "&Apua" opening the
// pop-up help topic `helpNumber` when that is not 0. Without an owner every other window of
// the program is disabled while it is shown. True when it was closed with OK (800).
bool MessageDialog(const char* caption, const char* text, int helpNumber, bool withCancel,
                   QWidget* owner);

// Makes the message dialog the display of the model's notices and questions (MessageDisplay),
// with its two plain message boxes; start-up does this before anything can be reported.
void InstallMessageDialogs();

// Questions captioned with the program's name, asked over `owner`: true when answered with OK.
// The questions of the catalogue's deletion are asked so.
std::function<bool(const char* text, int helpNumber)> AskOver(QWidget* owner);
