// The wait window of the animation window's long work (loading a series, saving the loop): a
// text and a Cancel that sets the abort flag the work looks at, with the main window disabled
// while the work runs. It has no owner, so that disabling the main window leaves its Cancel
// working.
#pragma once

#include <memory>

class MessageWindow;
class QWidget;
class ZEF_Text_Bar;

class WaitWindow {
 public:
  // Shows text `captionNumber` when `shown`; without it only the main window is disabled.
  WaitWindow(QWidget* mainWindow, int captionNumber, bool shown);
  // The main window enabled again (unless Release came first), then the window closed.
  ~WaitWindow();
  WaitWindow(const WaitWindow&) = delete;
  WaitWindow& operator=(const WaitWindow&) = delete;

  // Set by Cancel.
  const bool& Abort() const { return abort_; }
  // The line under the text; null without a window.
  ZEF_Text_Bar* TextBar() const;
  // Enables the main window now; the wait window stays until this object goes.
  void Release();

 private:
  std::unique_ptr<MessageWindow> window_;
  QWidget* mainWindow_{nullptr};
  bool abort_{false};
  bool released_{false};
};
