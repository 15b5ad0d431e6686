// The animation window's side of a series load: while messages are allowed a wait window whose
// Cancel ends the load after the current file, the main window disabled meanwhile, the progress
// in the wait window (else in the status bar), and the load's question and failures as message
// dialogs. The load runs while this lives.
#pragma once

#include "orviko/animation/waitwindow.h"
#include "orviko/frames/seriesload.h"

class QWidget;
class ZEF_Text_Bar;

class SeriesLoadWindow : public SeriesLoadListener {
 public:
  SeriesLoadWindow(QWidget* mainWindow, ZEF_Text_Bar* statusBar);

  const bool& Abort() const { return wait_.Abort(); }

  void LoadProgress(const char* text) override;
  bool AskToDeleteDamaged(const char* caption, const char* question, int helpNumber) override;
  void LoadFailed(const Report& report) override;

 private:
  WaitWindow wait_;
  ZEF_Text_Bar* progress_{nullptr};
};
