#include "platform/gui/guiapp.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include "platform/core/messages.h"
#include "platform/core/tasks.h"

namespace platform {

namespace {

// Often enough that the windows answer at once to the eye and hand; seldom enough that long
// work is not slowed by the loop.
constexpr int kDispatchIntervalMs = 10;

}  // namespace

void InstallQtDispatchHook() {
  SetDispatchHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); }, kDispatchIntervalMs);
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

bool LoadQtTranslations() {
  auto* translation = new QTranslator(QCoreApplication::instance());
  if (!translation->load(QStringLiteral("qtbase_fi"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translation;
    return false;
  }
  return QCoreApplication::installTranslator(translation);
}

}  // namespace platform
