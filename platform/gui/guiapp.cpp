#include "guiapp.h"

#include <QCoreApplication>
#include <QWidget>

#include "messages.h"
#include "tasks.h"

namespace platform {

void InstallQtDispatchHook() {
  SetDispatchHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

void ShowWithStartupState(QWidget* mainWindow) {
  switch (StartupShowCommand()) {
    case SW_HIDE: break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: mainWindow->showMinimized(); break;
    case SW_SHOWMAXIMIZED: mainWindow->showMaximized(); break;
    default: mainWindow->show(); break;
  }
}

}  // namespace platform
