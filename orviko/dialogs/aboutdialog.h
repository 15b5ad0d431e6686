// The about dialog, "Tietoja Pilvikkosta".
#pragma once

class QWidget;

// Runs the dialog modally over `owner`; returns the command that closed it (800).
int RunAboutDialog(QWidget* owner);
