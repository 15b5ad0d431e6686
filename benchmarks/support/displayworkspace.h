// The temporary installation the display benchmarks run in: a Windows directory for
// ORVIKO.INI, a working directory (made current) for the series, the program's texts and
// reserve loaded and the window loop's dispatch hook installed, as at orviko's start.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "orviko/model/memorypool.h"
#include "orviko/model/processvalues.h"
#include "orviko/model/resstring.h"
#include "platform/gui/guiapp.h"

namespace benchmarks {

// Makes /tmp/pilvikko-NAME-XXXXXX with windows/ and work/ and gives its path.
inline std::filesystem::path EnterDisplayWorkspace(const std::string& name) {
  std::string pattern = "/tmp/pilvikko-" + name + "-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "windows");
  std::filesystem::create_directories(root / "work");
  std::filesystem::current_path(root / "work");
  setenv("PILVIKKO_WINDIR", (root / "windows").c_str(), 1);
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_BENCHMARKS, 1);
  setenv("TZ", "EET-2", 1);
  SetStringLibrary(LoadStringLibrary(kLocaleLetter));
  ReserveSafetyPool();
  platform::InstallQtDispatchHook();
  return root;
}

}  // namespace benchmarks
