// verkkohaku, the web fetcher: the fetch command that brings weather image series from public
// map services into the download directory, as the modem program brings them from the
// service. orviko starts it with the fetch list in ORVIKO.INI [Tietoliikenne] Param, in its
// data directory. It has no window: progress goes to standard output and VERKKOHAKU.LOG, the
// outcome to VERKKOHAKU.TIL (platform/core/fetchresult.h) and the exit status (commandhelp.h).
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/dostime.h"
#include "platform/core/profile.h"
#include "platform/core/programinfo.h"
#include "platform/core/windir.h"
#include "verkkohaku/commandhelp.h"
#include "verkkohaku/fetchrun.h"
#include "verkkohaku/resultfile.h"
#include "verkkohaku/runlog.h"
#include "verkkohaku/sources.h"

namespace {

constexpr platform::ProgramInfo kProgramInfo{"verkkohaku", verkkohaku::kCommandHelp, verkkohaku::kExitUnknownOption};

// The catalogue's files are dated when the sources last changed, not when they were sent.
std::time_t sourcesTime() {
  std::time_t newest = 0;
  for (const std::string& path : {platform::ProfilePath(verkkohaku::kSourcesFileName),
                                  platform::ProgramDirectory() + "/" + verkkohaku::kSourcesFileName}) {
    std::time_t time = 0;
    if (platform::FileModificationTime(path, time)) newest = std::max(newest, time);
  }
  return newest ? newest : std::time(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (auto status = platform::AnswerProgramOptions(words, kProgramInfo)) return *status;
  if (!words.empty()) {
    std::fprintf(stderr, "verkkohaku: ylimääräinen sana %s\nOhjeet: verkkohaku --help\n", words.front().c_str());
    return verkkohaku::kExitUnknownOption;
  }
  signal(SIGPIPE, SIG_IGN);
  verkkohaku::RemoveResultFile(verkkohaku::kResultFileName);
  verkkohaku::RunLog log(verkkohaku::kLogFileName);
  verkkohaku::FetchSetup setup;
  setup.orvikoIni = platform::ProfilePath("ORVIKO.INI");
  setup.sources = verkkohaku::ReadInstalledSources();
  setup.sourcesTime = sourcesTime();
  setup.now = static_cast<verkkohaku::Millis>(std::time(nullptr)) * verkkohaku::kMillisPerSecond;
  log.Line(0, "haku alkaa");
  const verkkohaku::RunResult result = verkkohaku::RunFetch(setup, log);
  verkkohaku::WriteResultFile(verkkohaku::kResultFileName, result);
  log.Line(0, "haku päättyi, tila " + std::to_string(result.status));
  return result.status;
}
