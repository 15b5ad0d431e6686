// PAKSARI's command line: "PAKSARI [-vd] ArcFile [Path]".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace paksari {

struct CommandLine {
  bool listOnly{false};       // -v
  bool deleteArchive{false};  // -d
  std::string archive;
  std::string targetDirectory{"."};
};

// The words after the program name; nothing when the usage message is due (an option letter
// other than v and d, or no archive named). Words after the target directory are ignored.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& words);

}  // namespace paksari
