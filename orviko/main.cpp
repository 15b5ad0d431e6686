// The main program's entry: start-up and shutdown in the order the rest of the program relies
// on. The texts are loaded first, since every message needs them; the two out-of-memory texts
// and the safety pool come next, so that running out of memory can be reported from then on.
#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "orviko/animation/displaymethod.h"
#include "orviko/app/zefapp.h"
#include "orviko/model/memorypool.h"
#include "orviko/model/processvalues.h"
#include "orviko/model/report.h"
#include "orviko/model/reportnumbers.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "orviko/resources/commandhelp.h"
#include "orviko/widgets/messagedialog.h"
#include "platform/core/modules.h"
#include "platform/core/programinfo.h"
#include "platform/core/systemstatus.h"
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

// "Pilvikko tarvitsee vähintään %d avointa tiedostoa, ..." with the need and the limit.
constexpr int kTooFewDescriptors = 10234;
// The usual soft limit on open files: enough many times over, and no higher, so that the
// programs started from here get no descriptors beyond what select() can watch.
constexpr std::uint64_t kDescriptorsWanted = 1024;

// GLib ends the program (status 133) when its event loop cannot have a wake-up descriptor.
// orviko showing a series read ahead on four threads held at most 18 at once; the window
// system's connection, a reader's buffer and channel and the start of the modem program come
// on top of that.
constexpr std::uint64_t kFewestDescriptors = 24;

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
  // A limit set low is raised as far as the hard limit lets it: before anything takes a
  // descriptor that the window system would miss later.
  const std::uint64_t descriptors = RaiseDescriptorLimit(kDescriptorsWanted);
  InstallMessageDialogs();
  const HINSTANCE library = LoadStringLibrary(kLocaleLetter);
  if (library <= HANDLE_ERROR_LIMIT) return kExitNoStringLibrary;
  SetStringLibrary(library);
  // There is no window yet, nor could one be made: the reason goes to standard error.
  if (descriptors < kFewestDescriptors) {
    const ResString text = FormatText(ResString(kTooFewDescriptors).Text(),
                                      {static_cast<long long>(kFewestDescriptors), static_cast<long long>(descriptors)});
    std::fprintf(stderr, "%s: %s\n", kProgramInfo.name, text.Text());
    FreeLibrary(library);
    return kExitTooFewDescriptors;
  }

  QApplication windowSystem(argc, argv);
  // Qt has taken its own options (-platform, --style); any other "--" word names no series.
  if (auto status = platform::RefuseUnknownOptions(programWords(argc, argv), kProgramInfo)) {
    FreeLibrary(library);
    return *status;
  }
  platform::InstallQtDispatchHook();
  platform::LoadQtTranslations();

  PreloadOutOfMemoryTexts();
  ReportFailure(!ReserveSafetyPool(), textnumber::kOutOfMemory, "ZEFAPP", reportnumber::kSafetyPoolAtStart);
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
