// The one application object of a test executable, made when a test first needs it and left
// alive until the process ends (windows that tests leave behind are destroyed first). Code
// without windows (the model, the fetch cycle, the frame pipeline) runs on the core application.
#pragma once

#include <QCoreApplication>

namespace testsupport {

template <class Application>
Application& TestApplication() {
  static int argc = 1;
  static char name[] = "pilvikko-test";
  static char* argv[] = {name, nullptr};
  static Application* app = new Application(argc, argv);
  return *app;
}

inline QCoreApplication& CoreApplication() { return TestApplication<QCoreApplication>(); }

}  // namespace testsupport
