// Starting other programs and watching them.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

// Starts a program from a command line of words separated by spaces (never through a shell).
// The first word resolves like a module name ("telvari.exe" is the program telvari in the
// program directory); "notepad" opens the text viewer the user chose (ChosenTextViewer) on the
// file its whole command tail names, blanks included, and without a chosen one finds no
// program. The show command reaches the child through $PILVIKKO_SHOW. Returns a task handle
// above 32, or an error code of 32 or less.
HTASK StartProgram(const std::string& commandLine, int show);

// The text viewer the user named in $PILVIKKO_TEXT_VIEWER (a program given the file's path as
// its one argument), or empty.
std::string ChosenTextViewer();

// True while the started program has not ended.
bool IsTaskRunning(HTASK task);

// The caller will not ask about `task` again (a program started without waiting for it, such
// as the text viewer): it is reaped as soon as it ends, so it never lingers as a zombie, and
// the handle is no longer known.
void ForgetTask(HTASK task);

namespace platform {

// The show command this program was started with (SW_SHOWNORMAL when none was given).
int StartupShowCommand();

}  // namespace platform
