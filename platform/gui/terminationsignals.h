// Termination signals (SIGTERM, SIGHUP, SIGINT: a desktop session that ends, a kill, Ctrl+C in
// the terminal that started the program) as a call on the message loop, where a program can
// close the way its user would close it. One object per program, alive while its loop runs;
// needs a QCoreApplication.
#pragma once

#include <functional>

class QSocketNotifier;
class QWidget;

namespace platform {

class TerminationSignals {
 public:
  // `onSignal` runs on the message loop, once for each signal that arrives.
  explicit TerminationSignals(std::function<void()> onSignal);
  // The signals get their default handling back.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void()> onSignal_;
  QSocketNotifier* notifier_{nullptr};
};

// Closes every modal dialog and message box that is open, innermost first, except `keep`
// (and the ones below it), as if each were cancelled: a close that a signal asks for does not
// wait for a user who is not there. Each dialog's exec() returns once control gets back to it.
void DismissModalDialogs(const QWidget* keep = nullptr);

}  // namespace platform
