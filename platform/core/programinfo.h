// --help and --version, which every program and tool of the package answers. A word that starts
// with "--" is always an option, never one of the program's ordinary words (a series name, a
// file name): an option the program does not know is refused rather than taken for one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProgramInfo {
  const char* name{""};  // the program's file name, as a user types it
  const char* help{""};  // the --help text (UTF-8): usage, options and exit statuses
  int usageStatus{1};    // the exit status after an unknown option
  // The lines --version adds for the libraries the program loads by name ("lauseko.so
  // 1.2.1995.1030"); none when null.
  std::string (*libraryVersions)(){nullptr};
};

// "orviko (Pilvikko) 1.2.951203", the lines of the libraries the program loads, and the
// licence lines.
std::string VersionText(const ProgramInfo& info);

// --help or --version anywhere among `words` (the arguments after the program's name) prints
// the help or the version on standard output; the status to end with (0), or nothing when
// neither is there. --help wins over --version.
std::optional<int> AnswerInformationOptions(const std::vector<std::string>& words, const ProgramInfo& info);

// The first word that starts with "--" is refused on standard error, with a pointer to --help;
// returns the usage status then, else nothing. A program whose toolkit takes options of its own
// (Qt's --platform) asks this only of the words the toolkit left.
std::optional<int> RefuseUnknownOptions(const std::vector<std::string>& words, const ProgramInfo& info);

// Both in turn: what a program without a toolkit calls first thing.
std::optional<int> AnswerProgramOptions(const std::vector<std::string>& words, const ProgramInfo& info);

}  // namespace platform
