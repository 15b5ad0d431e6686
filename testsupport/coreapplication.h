// The one QCoreApplication of a test executable whose code has no windows (the model, the fetch
// cycle), made when a test first needs it: its event loop runs timers, queued calls and the
// message hook's dispatching.
#pragma once

#include <QCoreApplication>

namespace testsupport {

// Left alive until the process ends.
inline QCoreApplication& CoreApplication() {
  static int argc = 1;
  static char name[] = "pilvikko-test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

}  // namespace testsupport
