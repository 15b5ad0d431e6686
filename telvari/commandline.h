// TELVARI's command line: "-m" and the name of the macro to run, or anything else for the
// automatic mode, which runs the [AutoLogin] Start macro and, on close, the End macro.
#pragma once

#include <string>

namespace telvari {

struct StartupCommand {
  bool autoMode{false};
  std::string macroName;  // with -m; empty runs no macro
};

// "-mNAME": NAME up to the first space (what follows is ignored). "-m NAME", the usual form of
// an option with its value on Linux, names the macro too; "-m" alone names none.
StartupCommand ParseCommandLine(const std::string& commandLine);

}  // namespace telvari
