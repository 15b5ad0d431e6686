// The animation window's side of a series load: while messages are allowed a wait window whose
// Cancel ends the load after the current file, the main window disabled meanwhile, the progress
// in the wait window (else in the status bar), and the load's question and failures as message
// dialogs. The load runs while this lives.
#pragma once

#include <memory>

#include "orviko/frames/seriesload.h"

class MessageWindow;
class QWidget;
class ZEF_Text_Bar;

class SeriesLoadWindow : public SeriesLoadListener {
 public:
  SeriesLoadWindow(QWidget* mainWindow, ZEF_Text_Bar* statusBar);
  // The main window enabled again, then the wait window closed.
  ~SeriesLoadWindow() override;
  SeriesLoadWindow(const SeriesLoadWindow&) = delete;
  SeriesLoadWindow& operator=(const SeriesLoadWindow&) = delete;

  // Set by the wait window's Cancel.
  const bool& Abort() const { return abort_; }

  void LoadProgress(const char* text) override;
  bool AskToDeleteDamaged(const char* caption, const char* question, int helpNumber) override;
  void LoadFailed(const Report& report) override;

 private:
  std::unique_ptr<MessageWindow> wait_;
  QWidget* mainWindow_{nullptr};
  ZEF_Text_Bar* progress_{nullptr};
  bool abort_{false};
};
