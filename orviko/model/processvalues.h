// The few process-wide values that start-up sets and every layer reads: the text library and
// the debug flag.
#pragma once

#include "platform/core/wintypes.h"

// The text library is chosen by this letter: 'f' is the package's own library, 'e' an English
// one with the same numbers that the package does not bring along.
inline constexpr char kLocaleLetter = 'f';

// Loads the text library for a locale letter; a result of 32 or less is a failure (any letter
// other than 'e' and 'f' loads nothing).
HINSTANCE LoadStringLibrary(char localeLetter);

// The debug flag, [Asetukset] Debug of ORVIKO.INI (default 0): non-zero shows extra diagnostic
// messages. Read once at start-up.
void ReadDebugFlag();
int DebugFlag();
