// The one QApplication of a GUI test executable, made when a test first needs it.
#pragma once

#include <QApplication>

#include "testsupport/coreapplication.h"

namespace testsupport {

// Offscreen unless the environment asks for a real display (to look at a test's windows).
inline QApplication& GuiApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return TestApplication<QApplication>();
}

}  // namespace testsupport
