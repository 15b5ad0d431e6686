#include "orviko/app/zefapp.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "orviko/app/firststart.h"
#include "orviko/app/mainwindow.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/startseries.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/messageloop.h"
#include "platform/comm/serialdevices.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/gui/guiapp.h"
#include "platform/gui/messagebox.h"
#include "platform/gui/terminationsignals.h"

namespace {

// How soon a window that refused to close on a termination signal is asked again.
constexpr int kCloseRetryMs = 100;
// "Käynnissä olevien kopioiden omaa kansiota ei saatu: ..." with the reason.
constexpr int kNoRendezvousFolder = 10233;

// String-table numbers of the texts used here.
constexpr unsigned kWorkingDirKeys[] = {
    profilename::kCatalogueImagesBase,      profilename::kCatalogueBackgroundsBase,
    profilename::kCatalogueForegroundsBase, profilename::kCatalogueProductLists,
    profilename::kCatalogueUpdates};

// atoi's reading of a number: blanks, an optional sign, then digits; 0 when there are none.
// The result is held to the 16-bit range of a window position instead of overflowing.
std::int16_t positionNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min<long>(value * 10 + (text[i] - '0'), 1L + INT16_MAX);
  if (negative) value = -value;
  return static_cast<std::int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

std::vector<std::string_view> splitWords(std::string_view commandLine) {
  std::vector<std::string_view> words;
  if (commandLine.empty()) return words;
  std::size_t start = 0;
  while (words.size() < kMaxCommandWords) {
    const std::size_t space = commandLine.find(' ', start);
    if (space == std::string_view::npos) {
      words.push_back(commandLine.substr(start));
      break;
    }
    words.push_back(commandLine.substr(start, space - start));
    start = space + 1;
    if (start == commandLine.size()) break;  // a space at the very end makes no word
  }
  return words;
}

void applyPositionWord(std::string_view word, StartPosition& position) {
  const std::size_t comma = word.find(',', 1);
  if (comma == std::string_view::npos || comma + 1 == word.size()) return;
  position.x = positionNumber(word.substr(1, comma - 1));
  position.y = positionNumber(word.substr(comma + 1));
}

}  // namespace

StartOptions ParseCommandLine(std::string_view commandLine) {
  StartOptions options;
  for (std::string_view word : splitWords(commandLine)) {
    if (!word.starts_with('+')) {
      options.startSeries = word;
    } else {
      applyPositionWord(word, options.startPos);
    }
  }
  return options;
}

void CreateWorkingDirectories() {
  const ResString iniFile(textnumber::kConfigFileName);
  auto makeDirectory = [&iniFile](unsigned section, unsigned key) {
    const std::string name = platform::ToSlashes(platform::ProfileString(
        ResString(section).Text(), ResString(key).Text(), "", iniFile.Text()));
    // A directory that exists in another case (an installation copied from a system that
    // ignores case) is the one meant: every later lookup below it finds that one too.
    std::error_code ignored;
    if (!name.empty()) std::filesystem::create_directory(platform::ResolveCaseInsensitive(name), ignored);
  };
  for (unsigned key : kWorkingDirKeys) makeDirectory(profilename::kCatalogue, key);
  makeDirectory(profilename::kTransfer, profilename::kTransferDownloadDir);
}

ZEFApp::ZEFApp(const char* name, bool firstInstance, std::string_view commandLine)
    : name_(name), firstInstance_(firstInstance) {
  const StartOptions options = ParseCommandLine(commandLine);
  startPos_ = options.startPos;
  startSeries_.Assign(options.startSeries.c_str());
}

ZEFApp::~ZEFApp() = default;

int ZEFApp::Run() {
  if (!initInstance()) return kExitNoMainWindow;
  const platform::TerminationSignals termination([this] { closeOnSignal(); });
  // Closing the main window, the program's one top-level window, ends the loop with 0.
  return RunMessageLoop();
}

// A termination signal asks for the close that the close box gives. Open dialogs are ended
// first, since closing their owner would leave their loops running; the window is then asked
// from the outermost loop, and asked again while it refuses (a series is loading). Meanwhile a
// wait on another program (a JPEG file's decoder) ends at once, so that the load does too.
void ZEFApp::closeOnSignal() {
  SetQuitRequested(true);
  platform::DismissModalDialogs();
  QTimer::singleShot(0, mainWindow_.get(), [this] {
    if (!mainWindow_->close()) QTimer::singleShot(kCloseRetryMs, mainWindow_.get(), [this] { closeOnSignal(); });
  });
}

bool ZEFApp::initInstance() {
  std::optional<StarterInstallation> starter;
  if (IsFirstStart()) starter = CreateStarterInstallation(platform::SerialDevicePaths());
  const ResString unknownSeries = dropUnknownStartSeries();
  mainWindow_ = initMainWindow();
  if (!mainWindow_) return false;
  // The window system's window is made now, so that a failure shows as such even when the
  // program was asked to start hidden.
  mainWindow_->winId();
  if (!mainWindow_->windowHandle()) return false;
  platform::ShowWithStartupState(mainWindow_.get());
  CreateWorkingDirectories();
  const QByteArray noRendezvous = static_cast<ZEFAppMain*>(mainWindow_.get())->RendezvousProblem().toUtf8();
  // What start-up has to say comes once the message loop runs, over the window drawn by then.
  QTimer::singleShot(0, mainWindow_.get(), [starter, unknownSeries, noRendezvous, window = mainWindow_.get()] {
    if (starter && starter->written) ReportStarterInstallation(*starter, window);
    if (*unknownSeries.Text() != '\0')
      ReportText(1, FormatText(ResString(textnumber::kUnknownSeries).Text(), {unknownSeries}).Text(), nullptr, 0,
                 textnumber::kUnknownSeries);
    // A message box, which takes the whole text and its path, as long as they are; unattended
    // (macro mode) nobody would answer it.
    if (!noRendezvous.isEmpty() && MessagesAllowed())
      MessageBox(window, FormatText(ResString(kNoRendezvousFolder).Text(), {noRendezvous.constData()}).Text(),
                 ResString(textnumber::kApplicationName).Text(), MB_OK | MB_ICONEXCLAMATION);
  });
  return true;
}

// A series named on the command line that has no section would show as an empty series: the
// configured start series is shown instead, and the user is told once the main window is up.
// Returns the name dropped, or the empty text.
ResString ZEFApp::dropUnknownStartSeries() {
  if (*startSeries_.Text() == '\0' || IsKnownSeries(startSeries_.Text())) return ResString();
  const ResString unknown = startSeries_;
  startSeries_.Assign("");
  return unknown;
}

std::unique_ptr<QWidget> ZEFApp::initMainWindow() {
  return std::make_unique<ZEFAppMain>(nullptr, name_.Text(), startSeries_.Text(), &startPos_, firstInstance_);
}
