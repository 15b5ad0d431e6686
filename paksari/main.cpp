// PAKSARI [-vd] ArcFile [Path]: writes the files of an archive below a directory.
//
// With a display the run shows the "Paksari" window. Without one (no DISPLAY, WAYLAND_DISPLAY
// or QT_QPA_PLATFORM) it runs for scripts: the same list lines on standard output, messages on
// standard error, the same exit statuses.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>

#include "paksari/commandhelp.h"
#include "paksari/consolesurface.h"
#include "paksari/run.h"
#include "paksari/texts.h"
#include "paksari/windowsurface.h"
#include "platform/core/programinfo.h"
#include "platform/gui/bwcclook.h"
#include "platform/gui/guiapp.h"

namespace {

constexpr platform::ProgramInfo kProgramInfo{"paksari", paksari::kCommandHelp, paksari::kExitUsage};

bool displayConfigured() {
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// A display that is configured but cannot be reached ends the start of the window system with
// a fatal message; that is this program's "cannot start".
void endWhenTheWindowSystemFails(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "%s\n", qPrintable(message));
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "%s: %s\n", paksari::text::kProgramCaption, paksari::text::kCannotStart);
  std::fflush(stderr);
  std::_Exit(paksari::kExitCannotStart);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (auto status = platform::AnswerProgramOptions(words, kProgramInfo)) return *status;
  // A reader of the list that goes away (paksari ... | head) must not end the extraction.
  signal(SIGPIPE, SIG_IGN);
  if (!displayConfigured()) {
    paksari::ConsoleSurface console;
    return paksari::RunPaksari(words, console);
  }

  // Qt sees no arguments: every word belongs to the program, even one that looks like a Qt
  // option.
  int qtArgc = 1;
  const QtMessageHandler previousHandler = qInstallMessageHandler(endWhenTheWindowSystemFails);
  QApplication app(qtArgc, argv);
  qInstallMessageHandler(previousHandler);
  QApplication::setApplicationName("paksari");
  QApplication::setWindowIcon(QIcon(":/paksari/ICON_1.xpm"));
  platform::InstallQtDispatchHook();
  platform::ApplyBwccLook(app);
  platform::LoadQtTranslations();

  paksari::WindowSurface surface(!isatty(STDOUT_FILENO));
  return paksari::RunPaksari(words, surface);
}
