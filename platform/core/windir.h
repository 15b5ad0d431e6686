// Where the package keeps its configuration and where its programs live.
#pragma once

#include <string>

// The Windows directory: $PILVIKKO_WINDIR when set, else $XDG_CONFIG_HOME/pilvikko when that is
// absolute (the base-directory rules ignore a relative one), else ~/.config/pilvikko. Holds
// ORVIKO.INI, TELVARI.INI and jpgconv.ini.
std::string WindowsDirectory();

namespace platform {

// The user's home: $HOME, or without it the home of the user's entry in the user database;
// empty when neither gives one.
std::string HomeDirectory();

// Creates the Windows directory (and its parents) when it does not exist yet; false on failure.
bool EnsureWindowsDirectory();

// The program directory: where the running executable is (/proc/self/exe), or
// $PILVIKKO_PROGRAM_DIR when set (test executables live elsewhere).
std::string ProgramDirectory();

}  // namespace platform
