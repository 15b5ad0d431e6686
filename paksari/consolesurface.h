// PAKSARI without a display, for scripts: list lines on standard output, messages on standard
// error. Nothing waits for a user, so a listing (-v) ends by itself.
#pragma once

#include "paksari/run.h"

namespace paksari {

class ConsoleSurface final : public RunSurface {
 public:
  void showMessage(const char* text, const char* caption) override;
  void open(const std::string&) override {}
  void addListLine(const std::string& line) override;
  void finish(bool) override {}
};

// Writes a list line to standard output at once, so a reader of a pipe sees the run progress.
void WriteListLine(const std::string& line);

}  // namespace paksari
