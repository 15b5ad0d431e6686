// The main program's entry: start-up and shutdown in the order the rest of the program relies
// on. The texts are loaded first, since every message needs them; the two out-of-memory texts
// and the safety pool come next, so that running out of memory can be reported from then on.
#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "orviko/app/zefapp.h"
#include "orviko/core/memorypool.h"
#include "orviko/core/processvalues.h"
#include "orviko/core/report.h"
#include "orviko/core/resstring.h"
#include "orviko/core/textnumbers.h"
#include "orviko/display/displaymethod.h"
#include "orviko/resources/commandhelp.h"
#include "platform/core/modules.h"
#include "platform/core/programinfo.h"
#include "platform/gui/bwcclook.h"
#include "platform/gui/guiapp.h"

namespace {

// The text library's file version beside the program's own: an installation with a library
// of another release is seen at once.
std::string textLibraryVersion() {
  const HINSTANCE library = LoadStringLibrary(kLocaleLetter);
  if (library <= HANDLE_ERROR_LIMIT) return "tekstikirjasto puuttuu\n";
  const std::string version = GetModuleFileVersion(library);
  const std::string line = std::filesystem::path(GetModuleFileName(library)).filename().string() + " " +
                           (version.empty() ? "(ei versiotietoa)" : version) + "\n";
  FreeLibrary(library);
  return line;
}

constexpr platform::ProgramInfo kProgramInfo{"orviko", resources::kCommandHelp, kExitUnknownOption,
                                             textLibraryVersion};

std::vector<std::string> programWords(int argc, char** argv) { return {argv + 1, argv + argc}; }

// Windows hands a program its command line as one text; here the words that Qt has not taken
// (such as -platform) are joined again, so that the program splits them by its own rules.
std::string commandLineText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need neither the texts nor a display.
  if (auto status = platform::AnswerInformationOptions(programWords(argc, argv), kProgramInfo)) return *status;
  const HINSTANCE library = LoadStringLibrary(kLocaleLetter);
  if (library <= HANDLE_ERROR_LIMIT) return kExitNoStringLibrary;
  SetStringLibrary(library);

  QApplication windowSystem(argc, argv);
  // Qt has taken its own options (-platform, --style); any other "--" word names no series.
  if (auto status = platform::RefuseUnknownOptions(programWords(argc, argv), kProgramInfo)) {
    FreeLibrary(library);
    return *status;
  }
  platform::InstallQtDispatchHook();
  platform::LoadQtTranslations();

  PreloadOutOfMemoryTexts();
  ReportFailure(!ReserveSafetyPool(), textnumber::kOutOfMemory, "ZEFAPP", 165);
  if (!ReserveSafetyPool()) return kExitNoSafetyPool;

  // The dialogs and buttons take the package's look before the first of them is made.
  platform::ApplyBwccLook(windowSystem);
  ReadDisplayMethod();
  ReadDebugFlag();

  // Whether another copy runs already is for the main window to find out, when it joins the
  // rendezvous of running copies; nothing here knows better.
  const bool firstInstance = true;
  int status = kExitClosed;
  {
    const ResString applicationName(textnumber::kApplicationName);
    ZEFApp application(applicationName.Text(), firstInstance, commandLineText(argc, argv));
    status = application.Run();
  }  // the application object goes first, then the application name
  FreeLibrary(library);
  ReleaseOutOfMemoryTexts();
  // The parent sees a status above 255 as its low byte: 10323 as 51, 10324 as 132, -3 as 253.
  return status;
}
