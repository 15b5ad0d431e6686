// The main program's application object: command line, main window, working directories and the
// message loop, plus the few start-up values the rest of the program reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orviko/model/resstring.h"
#include "platform/core/wintypes.h"

class QWidget;

// Where the main window first appears.
struct StartPosition {
  std::int16_t x{5};
  std::int16_t y{5};
};

struct StartOptions {
  StartPosition startPos;
  std::string startSeries;  // the series shown first; empty for the configured one
};

// The command line holds at most this many words; words after the tenth are ignored.
inline constexpr int kMaxCommandWords = 10;

// Every space ends a word (two spaces in a row make an empty word; a space at the very end
// makes none). A word "+x,y" sets the start position, any other word the start series, the
// last one winning; "+x" without a comma, or with the comma last, is ignored.
StartOptions ParseCommandLine(std::string_view commandLine);

// The program's own exit statuses beside those of the out-of-memory reports.
inline constexpr int kExitClosed = 0;
inline constexpr int kExitNoStringLibrary = 1;
inline constexpr int kExitNoSafetyPool = 2;
inline constexpr int kExitTooFewDescriptors = 3;  // the limit on open files is below what it needs
inline constexpr int kExitNoMainWindow = -3;
inline constexpr int kExitUnknownOption = 64;  // a word starting with "--" that is no option

class ZEFApp {
 public:
  // The command line is parsed here. `firstInstance` is false when another copy of the program
  // was running when this one started.
  ZEFApp(const char* name, bool firstInstance, std::string_view commandLine);
  ~ZEFApp();
  ZEFApp(const ZEFApp&) = delete;
  ZEFApp& operator=(const ZEFApp&) = delete;

  // Creates and shows the main window, creates the working directories and runs the message
  // loop until the main window is closed or the program is asked to end; returns the exit status.
  // A termination signal (SIGTERM, SIGHUP, SIGINT) closes the main window as its close box does.
  int Run();

  const StartPosition& StartPos() const { return startPos_; }
  const ResString& StartSeries() const { return startSeries_; }
  bool FirstInstance() const { return firstInstance_; }
  QWidget* MainWindow() const { return mainWindow_.get(); }

 private:
  bool initInstance();
  std::unique_ptr<QWidget> initMainWindow();
  ResString dropUnknownStartSeries();
  void closeOnSignal();

  ResString name_;
  bool firstInstance_{true};
  StartPosition startPos_;
  ResString startSeries_;
  std::unique_ptr<QWidget> mainWindow_;
};

// Makes the working directories named in ORVIKO.INI ([Sarjat] Kuvat, Taustat, Edustat,
// Luettelot, Päivitykset and [Tietoliikenne] Hakemisto), relative to the current directory.
// A directory that exists already, in any case, or an empty name, is passed over.
void CreateWorkingDirectories();
