/*
 * Sorts the command line into automatic mode or a macro name by its first two characters.
 */
#include "telvari/commandline.h"

namespace telvari {

StartupCommand ParseCommandLine(const std::string& commandLine) {
  StartupCommand command;
  if (commandLine.compare(0, 2, "-m") != 0) {
    command.autoMode = true;
    return command;
  }
  std::size_t start = 2;
  if (commandLine.size() > start && commandLine[start] == ' ') {
    start = commandLine.find_first_not_of(' ', start);
    if (start == std::string::npos) return command;
  }
  // Without a later space find gives npos, and substr cuts the oversized length at the string's
  // end.
  command.macroName = commandLine.substr(start, commandLine.find(' ', start) - start);
  return command;
}

}  // namespace telvari
