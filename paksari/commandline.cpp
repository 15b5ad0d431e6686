/*
 * Reads the words in one pass: leading words that begin with "-" set flags, the next names the
 * archive, and one more may name the target directory.
 */
#include "paksari/commandline.h"

namespace paksari {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  std::size_t next = 0;
  for (; next < words.size() && !words[next].empty() && words[next][0] == '-'; ++next) {
    // "-vd" sets both flags; "-" alone sets none.
    for (char letter : words[next].substr(1)) {
      if (letter == 'v') {
        line.listOnly = true;
      } else if (letter == 'd') {
        line.deleteArchive = true;
      } else {
        return std::nullopt;
      }
    }
  }
  if (next == words.size()) return std::nullopt;
  line.archive = words[next++];
  if (next < words.size()) line.targetDirectory = words[next];
  return line;
}

}  // namespace paksari
