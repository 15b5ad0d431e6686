// WinHelp: the package's help viewer. A help file named by its DOS name ("ORVIKO.HLP") is
// found in the program directory without regard to case; its topics are numbered by help
// context (see helpdocument.h).
#pragma once

#include "platform/core/wintypes.h"

class QWidget;

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_CONTEXTPOPUP = 0x0008;

// HELP_CONTEXT opens the viewer on topic `data` (the contents with a note when the file has
// no such topic), HELP_INDEX on the contents; HELP_CONTEXTPOPUP shows topic `data` in a small
// pop-up over `owner` that any click or key closes; HELP_QUIT closes the file's viewer.
// The viewer is a window of its own, like a separate program: a modal dialog of the caller
// does not block it. Returns false when the help file cannot be read or the command is unknown.
BOOL WinHelp(QWidget* owner, const char* helpFile, UINT command, unsigned long data);
