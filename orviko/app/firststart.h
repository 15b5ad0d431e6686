// The first start of an installed package: the user's own Windows directory holds no
// ORVIKO.INI yet, so there is no catalogue, no working directories and no modem settings.
// Orviko then lays out a starter installation and says what it did.
#pragma once

#include <string>
#include <vector>

class QWidget;

// True when the Windows directory is the user's own (no $PILVIKKO_WINDIR, which every test and
// every hand-made installation sets) and holds no ORVIKO.INI, or one without a catalogue.
bool IsFirstStart();

struct StarterInstallation {
  std::string windowsDirectory;  // where ORVIKO.INI and TELVARI.INI were written
  std::string workingDirectory;  // where the image directories and the macros are
  std::string port;              // TELVARI.INI [Config] Port
  bool written{false};           // false when the Windows directory could not be written
};

// Writes ORVIKO.INI (the working directories, the web fetcher as the fetch command, no series
// yet), TELVARI.INI
// (the first of `serialDevices`, COM1 when there is none, and the macros' names; values set
// there already are kept) and copies the macros of the program directory's macros/ into the
// current directory, keeping any there.
StarterInstallation CreateStarterInstallation(const std::vector<std::string>& serialDevices);

// The one message, over `owner` (the main window), that tells the user what was made, how the
// first loop comes from the web, and that KIVARO sets the modem, the line and the account.
void ReportStarterInstallation(const StarterInstallation& starter, QWidget* owner);
