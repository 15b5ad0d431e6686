#include "platform/gui/guiapp.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/core/messages.h"
#include "platform/core/tasks.h"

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
