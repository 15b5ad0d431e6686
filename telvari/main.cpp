// TELVARI, the modem program.
#include <QApplication>
#include <QStringList>

#include "platform/gui/bwcclook.h"
#include "platform/gui/guiapp.h"
#include "telvari/commandline.h"
#include "telvari/modemprogram.h"
#include "telvari/stopsignals.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  platform::ApplyBwccLook(application);
  platform::InstallQtDispatchHook();
  // The program was started with one command line; Qt hands it over in words.
  const QStringList words = QApplication::arguments().mid(1);
  telvari::ModemProgram program;
  // A desktop session that ends, or a kill, closes the window as the user would: the modem
  // is hung up by the End macro rather than left off-hook.
  telvari::StopSignals stop([&program] { program.closeRequested(); });
  return program.run(telvari::ParseCommandLine(words.join(QLatin1Char(' ')).toStdString()));
}
