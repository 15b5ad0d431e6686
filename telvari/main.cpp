// TELVARI, the modem program.
#include <QApplication>
#include <QStringList>

#include "bwcclook.h"
#include "commandline.h"
#include "guiapp.h"
#include "modemprogram.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  platform::ApplyBwccLook(application);
  platform::InstallQtDispatchHook();
  // The program was started with one command line; Qt hands it over in words.
  const QStringList words = QApplication::arguments().mid(1);
  telvari::ModemProgram program;
  return program.run(telvari::ParseCommandLine(words.join(QLatin1Char(' ')).toStdString()));
}
