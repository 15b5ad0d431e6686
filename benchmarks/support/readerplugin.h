// A reader plug-in loaded by its DOS name, as the main program loads it, and a benchmark body
// that reads one file through it per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/globalmem.h"
#include "platform/core/modules.h"
#include "readers/imagereader.h"

namespace benchmarks {

// Loads MODULE ("GIFPIX.DLL") for the rest of the run, or ends the program.
inline ReadImageFileProc LoadReader(const char* module) {
  const HINSTANCE handle = LoadLibrary(module);
  if (handle <= HANDLE_ERROR_LIMIT) {
    std::fprintf(stderr, "cannot load %s\n", module);
    std::exit(1);
  }
  return reinterpret_cast<ReadImageFileProc>(GetProcAddress(handle, kReadImageFileEntry));
}

inline void ReadThroughPlugin(benchmark::State& state, ReadImageFileProc read, const char* path) {
  for (auto _ : state) {
    HGLOBAL image = read(path);
    if (!image) {
      state.SkipWithError("no image");
      break;
    }
    GlobalFree(image);
  }
}

}  // namespace benchmarks
