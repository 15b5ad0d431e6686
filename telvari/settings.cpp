#include "telvari/settings.h"

#include <algorithm>

#include "platform/core/paths.h"
#include "platform/core/profile.h"

namespace telvari {

namespace {

constexpr const char* kConfig = "Config";
constexpr const char* kAutoLogin = "AutoLogin";
constexpr int kDefaultSpeedIndex = 8;

int readInt(const char* section, const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, kSettingsFile));
}

bool readFlag(const char* key, bool defaultValue) { return readInt(kConfig, key, defaultValue) != 0; }

std::string readText(const char* section, const char* key, const char* defaultValue) {
  return platform::ProfileString(section, key, defaultValue, kSettingsFile);
}

}  // namespace

int SpeedIndexOf(UINT identifier) {
  for (std::size_t i = 0; i < kSpeedTable.size(); ++i)
    if (kSpeedTable[i].identifier == identifier) return static_cast<int>(i);
  return -1;
}

PortSettings ReadPortSettings() {
  PortSettings port;
  // Device paths are longer than the seven characters of a DOS port name, so the name is
  // taken whole.
  port.deviceName = readText(kConfig, "Port", "COM1");
  DCB& dcb = port.dcb;
  const int speed = readInt(kConfig, "Speed", kDefaultSpeedIndex);
  // An index outside the table leaves no speed, which the port set-up reports.
  dcb.BaudRate = speed >= 0 && speed < static_cast<int>(kSpeedTable.size())
                     ? kSpeedTable[static_cast<std::size_t>(speed)].identifier
                     : 0;
  dcb.ByteSize = static_cast<BYTE>(readInt(kConfig, "Databits", 8));
  dcb.Parity = static_cast<BYTE>(readInt(kConfig, "Parity", NOPARITY));
  dcb.StopBits = static_cast<BYTE>(readInt(kConfig, "StopBits", ONESTOPBIT));
  dcb.RlsTimeout = static_cast<UINT>(readInt(kConfig, "RlsTimeout", 0));
  dcb.CtsTimeout = static_cast<UINT>(readInt(kConfig, "CtsTimeout", 0));
  dcb.DsrTimeout = static_cast<UINT>(readInt(kConfig, "DsrTimeout", 0));
  dcb.fBinary = true;
  dcb.fRtsDisable = readFlag("fRtsDisable", false);
  dcb.fParity = readFlag("fParity", false);
  dcb.fOutxCtsFlow = readFlag("OutxCtsFlow", true);
  dcb.fOutxDsrFlow = readFlag("OutxDsrFlow", false);
  dcb.fDtrDisable = readFlag("fDtrDisable", false);
  dcb.fOutX = readFlag("fOutX", false);
  dcb.fInX = readFlag("fInX", false);
  dcb.fDtrflow = readFlag("fDtrFlow", false);
  dcb.fRtsflow = readFlag("fRtsFlow", true);
  return port;
}

TerminalSize ReadTerminalSize() {
  TerminalSize size;
  size.rows = std::clamp(readInt(kConfig, "Rows", kMaxRows), 1, kMaxRows);
  size.columns = std::clamp(readInt(kConfig, "Columns", kMaxColumns), 1, kMaxColumns);
  return size;
}

int ReadMacroDelay() { return std::max(readInt(kConfig, "MacroDelay", 2), 0); }

// A directory that exists in other capitals (an installation copied from a system that ignores
// case) is the one meant: the main program files from that one.
std::string ReadDownloadDirectory() {
  std::string directory = platform::ToSlashes(readText(kConfig, "Hakemisto", "."));
  return directory.empty() ? "." : platform::ResolveCaseInsensitive(directory);
}

std::string ReadStartMacro() { return readText(kAutoLogin, "Start", "login.tmk"); }

std::string ReadEndMacro() { return readText(kAutoLogin, "End", "logout.wsm"); }

}  // namespace telvari
