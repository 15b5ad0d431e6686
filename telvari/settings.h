// TELVARI.INI: the serial port, the terminal's size, the macro delay, the download directory,
// the limits of a transfer and the automatic start and end macros. The program reads it and never writes it.
#pragma once

#include <array>
#include <string>

#include "platform/comm/comm.h"
#include "telvari/transfer/transferlimits.h"

namespace telvari {

inline constexpr const char* kSettingsFile = "TELVARI.INI";

struct SpeedEntry {
  const char* label{""};
  UINT identifier{0};
};

// The speeds the port can be set to; [Config] Speed is an index into it.
inline constexpr std::array<SpeedEntry, 13> kSpeedTable = {{
    {"110", CBR_110},     {"300", CBR_300},       {"600", CBR_600},     {"1200", CBR_1200},
    {"2400", CBR_2400},   {"4800", CBR_4800},     {"9600", CBR_9600},   {"14400", CBR_14400},
    {"19200", CBR_19200}, {"38400", CBR_38400},   {"57600", CBR_56000}, {"128000", CBR_128000},
    {"256000", CBR_256000},
}};

// The speed index of an identifier; -1 when the table has none.
int SpeedIndexOf(UINT identifier);

struct PortSettings {
  DCB dcb;
  std::string deviceName{"COM1"};
  bool open{false};
  bool deviceNameChanged{false};
};

inline constexpr int kMaxRows = 25;
inline constexpr int kMaxColumns = 80;

struct TerminalSize {
  int rows{kMaxRows};
  int columns{kMaxColumns};
};

// The port's settings as TELVARI.INI gives them (not yet open).
PortSettings ReadPortSettings();
TerminalSize ReadTerminalSize();
int ReadMacroDelay();                 // tenths of a second
std::string ReadDownloadDirectory();  // '/' separated
// [Config] MaxFileSize (kilobytes, default 65536: 64 MB) and TransferTimeout (seconds; by
// default the time a file of MaxFileSize takes at the port's Speed, at least ten minutes).
TransferLimits ReadTransferLimits();
std::string ReadStartMacro();
std::string ReadEndMacro();

}  // namespace telvari
