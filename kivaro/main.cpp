// KIVARO: the settings of the serial port, the modem and the service account, in one dialog.
#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>

#include "kivaro/commandhelp.h"
#include "kivaro/kivarodialog.h"
#include "platform/core/programinfo.h"
#include "platform/gui/bwcclook.h"
#include "platform/gui/guiapp.h"

namespace {

constexpr platform::ProgramInfo kProgramInfo{"kivaro", kivaro::kCommandHelp, kivaro::kExitUnknownOption};

// Drops argv[0], the program's own name.
std::vector<std::string> programWords(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace

int main(int argc, char** argv) {
  // Answered before QApplication exists, so --help and --version work without a display.
  if (auto status = platform::AnswerInformationOptions(programWords(argc, argv), kProgramInfo)) return *status;
  QApplication app(argc, argv);
  // Checked after QApplication has removed Qt's own options, such as -platform, from argc and
  // argv. Earlier, those would be refused as unknown.
  if (auto status = platform::RefuseUnknownOptions(programWords(argc, argv), kProgramInfo)) return *status;
  QApplication::setApplicationName("kivaro");
  QApplication::setWindowIcon(QIcon(":/kivaro/ICON_KIVARO.xpm"));
  platform::InstallQtDispatchHook();
  platform::ApplyBwccLook(app);
  platform::LoadQtTranslations();
  kivaro::KivaroDialog dialog;
  dialog.run();
  // The dialog's result is ignored: OK and a termination signal both give 0, as the help text
  // promises.
  return 0;
}
