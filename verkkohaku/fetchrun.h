// One fetch, as orviko starts it: the fetch list of ORVIKO.INI, for each letter that has a
// source its layer's capabilities (conditional on the last copy), the newest instants after
// the letter's newest file, a GetMap for each, every answer checked before it becomes a frame
// in the download directory; the catalogue when '^' is asked for, and the map under each
// ordered series when it has changed.
#pragma once

#include <string>

#include "verkkohaku/resultfile.h"
#include "verkkohaku/runlog.h"
#include "verkkohaku/sources.h"
#include "verkkohaku/wmstime.h"

namespace verkkohaku {

struct FetchSetup {
  std::string dataDirectory{"."};  // the working directory orviko runs in
  std::string orvikoIni;           // ORVIKO.INI's path
  Sources sources;
  std::time_t sourcesTime{0};      // when VERKKO.INI or the presets last changed
  Millis now{0};
};

// The exit status, with what the result file says.
RunResult RunFetch(const FetchSetup& setup, RunLog& log);

}  // namespace verkkohaku
