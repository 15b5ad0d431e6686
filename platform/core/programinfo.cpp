/*
 * Answers the options that are common to the programs from the list of argument words. Each
 * answering function returns an exit status when the program should end and an empty optional when
 * it should go on. AnswerProgramOptions chains the two checks, with the information options first,
 * so "--help --foo" prints the help and ends with 0 instead of being refused.
 */
#include "platform/core/programinfo.h"

#include <algorithm>
#include <cstdio>

#ifndef PILVIKKO_VERSION
#error "PILVIKKO_VERSION comes from the build"
#endif

namespace platform {

namespace {

constexpr const char* kHelpOption = "--help";
constexpr const char* kVersionOption = "--version";

// The whole word is compared by content, so "--help=x" is no match and falls through to the
// refusal.
bool holds(const std::vector<std::string>& words, const char* option) {
  return std::find(words.begin(), words.end(), option) != words.end();
}

}  // namespace

std::string VersionText(const ProgramInfo& info) {
  return std::string(info.name) + " (Pilvikko) " PILVIKKO_VERSION "\n" +
         (info.libraryVersions ? info.libraryVersions() : std::string()) +
         "Lisenssi GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
         "Tämä on vapaa ohjelma: sitä saa muuttaa ja levittää edelleen.\n"
         "Ohjelmalla ei ole takuuta lain sallimissa rajoissa.\n";
}

std::optional<int> AnswerInformationOptions(const std::vector<std::string>& words, const ProgramInfo& info) {
  if (holds(words, kHelpOption)) {
    std::fputs(info.help, stdout);
  } else if (holds(words, kVersionOption)) {
    std::fputs(VersionText(info).c_str(), stdout);
  } else {
    return std::nullopt;
  }
  std::fflush(stdout);
  return 0;
}

std::optional<int> RefuseUnknownOptions(const std::vector<std::string>& words, const ProgramInfo& info) {
  const auto option = std::find_if(words.begin(), words.end(),
                                   [](const std::string& word) { return word.starts_with("--"); });
  if (option == words.end()) return std::nullopt;
  std::fprintf(stderr, "%s: tuntematon valitsin %s\nOhjeet: %s --help\n", info.name, option->c_str(), info.name);
  return info.usageStatus;
}

std::optional<int> AnswerProgramOptions(const std::vector<std::string>& words, const ProgramInfo& info) {
  // This tests whether there is a status, not its number: a status of 0 also ends the chain here.
  if (auto status = AnswerInformationOptions(words, info)) return status;
  return RefuseUnknownOptions(words, info);
}

}  // namespace platform
