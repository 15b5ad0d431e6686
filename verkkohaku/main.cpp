// verkkohaku, the web fetcher: the fetch command that brings weather image series from public
// map services into the download directory, as the modem program brings them from the
// service. It has no window: progress goes to standard output and VERKKOHAKU.LOG.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/programinfo.h"
#include "verkkohaku/commandhelp.h"

namespace {

constexpr platform::ProgramInfo kProgramInfo{"verkkohaku", verkkohaku::kCommandHelp, verkkohaku::kExitUnknownOption};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (auto status = platform::AnswerProgramOptions(words, kProgramInfo)) return *status;
  if (!words.empty()) {
    std::fprintf(stderr, "verkkohaku: ylimääräinen sana %s\nOhjeet: verkkohaku --help\n", words.front().c_str());
    return verkkohaku::kExitUnknownOption;
  }
  return verkkohaku::kExitEveryAnswered;
}
