// The one QApplication of a GUI test executable, made when a test first needs it.
#pragma once

#include <QApplication>

namespace testsupport {

// Offscreen unless the environment asks for a real display (to look at a test's windows).
// Left alive until the process ends: windows that tests leave behind are destroyed first.
inline QApplication& GuiApplication() {
  static int argc = 1;
  static char name[] = "pilvikko-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace testsupport
