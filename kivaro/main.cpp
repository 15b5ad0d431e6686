// KIVARO: the settings of the serial port, the modem and the service account, in one dialog.
#include <QApplication>
#include <QIcon>

#include "guiapp.h"
#include "kivarodialog.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kivaro");
  QApplication::setWindowIcon(QIcon(":/kivaro/ICON_KIVARO.xpm"));
  platform::InstallQtDispatchHook();
  kivaro::KivaroDialog dialog;
  dialog.execute();
  return 0;
}
