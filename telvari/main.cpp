// TELVARI, the modem program.
#include <string>
#include <vector>

#include <QApplication>
#include <QStringList>

#include "platform/core/programinfo.h"
#include "platform/gui/bwcclook.h"
#include "platform/gui/guiapp.h"
#include "platform/gui/terminationsignals.h"
#include "telvari/commandhelp.h"
#include "telvari/commandline.h"
#include "telvari/modemprogram.h"

namespace {

constexpr platform::ProgramInfo kProgramInfo{"telvari", telvari::kCommandHelp, telvari::kExitUnknownOption};

std::vector<std::string> programWords(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace

int main(int argc, char* argv[]) {
  if (auto status = platform::AnswerInformationOptions(programWords(argc, argv), kProgramInfo)) return *status;
  QApplication application(argc, argv);
  // Qt has taken its own options; any other "--" word is refused rather than taken for -m's.
  if (auto status = platform::RefuseUnknownOptions(programWords(argc, argv), kProgramInfo)) return *status;
  platform::ApplyBwccLook(application);
  platform::LoadQtTranslations();
  platform::InstallQtDispatchHook();
  // The program was started with one command line; Qt hands it over in words.
  const QStringList words = QApplication::arguments().mid(1);
  telvari::ModemProgram program;
  // A desktop session that ends, or a kill, closes the window as the user would: the modem
  // is hung up by the End macro rather than left off-hook.
  platform::TerminationSignals stop([&program] { program.terminate(); });
  return program.run(telvari::ParseCommandLine(words.join(QLatin1Char(' ')).toStdString()));
}
