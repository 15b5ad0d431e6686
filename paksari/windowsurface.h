// A run of PAKSARI in its window. When standard output is not a terminal the list lines go
// there as well, so a script started from the desktop can read what was written.
#pragma once

#include <QPointer>

#include "paksari/paksariwindow.h"
#include "paksari/run.h"

namespace paksari {

class WindowSurface final : public RunSurface {
 public:
  explicit WindowSurface(bool echoListLines);
  ~WindowSurface() override;

  void showMessage(const char* text, const char* caption) override;
  void open(const std::string& archiveName) override;
  void addListLine(const std::string& line) override;
  void finish(bool keepOpen) override;

  PaksariWindow* window() const { return window_; }

 private:
  QPointer<PaksariWindow> window_;  // a closed modeless dialog may delete itself
  bool echoListLines_{false};
};

}  // namespace paksari
