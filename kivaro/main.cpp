// KIVARO: the settings of the serial port, the modem and the service account, in one dialog.
#include <QApplication>
#include <QIcon>

#include "kivaro/kivarodialog.h"
#include "platform/gui/bwcclook.h"
#include "platform/gui/guiapp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kivaro");
  QApplication::setWindowIcon(QIcon(":/kivaro/ICON_KIVARO.xpm"));
  platform::InstallQtDispatchHook();
  platform::ApplyBwccLook(app);
  kivaro::KivaroDialog dialog;
  dialog.execute();
  return 0;
}
