// The start routine of PAKSARI: read the command line, open the archive, show the window,
// extract, and end with the program's exit status.
#pragma once

#include <string>
#include <vector>

namespace paksari {

// Exit statuses. A window that cannot be created has no counterpart here (status 3 of the
// Windows program): creating a widget does not fail.
inline constexpr int kExitUsage = 1;
inline constexpr int kExitCannotStart = 2;
inline constexpr int kExitFinished = 4;

// What a run shows itself on: the "Paksari" window, or the standard streams when the program
// runs without a display.
class RunSurface {
 public:
  virtual ~RunSurface() = default;
  virtual void showMessage(const char* text, const char* caption) = 0;
  // Shows the surface, busy, with the archive's name.
  virtual void open(const std::string& archiveName) = 0;
  virtual void addListLine(const std::string& line) = 0;
  // The extraction is over: with keepOpen the surface stays until the user closes it.
  virtual void finish(bool keepOpen) = 0;
};

// `words` are the arguments after the program name. Returns the exit status.
int RunPaksari(const std::vector<std::string>& words, RunSurface& surface);

}  // namespace paksari
