#include "telvari/settings.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/paths.h"
#include "platform/core/profile.h"

namespace telvari {

namespace {

constexpr const char* kConfig = "Config";
constexpr const char* kAutoLogin = "AutoLogin";
constexpr int kDefaultSpeedIndex = 8;
constexpr std::uint64_t kDefaultMaxFileKilobytes = 64 * 1024;
// A byte of a file crosses the line as 8/7 characters of ten bits each; a quarter more pays
// for the packets' framing, the answers and the odd retransmission: 100/7 bits a byte.
constexpr std::uint64_t kLineBitsPerSevenFileBytes = 100;
// Below this the protocol's own waits (up to 50 s for one packet) could end a transfer that
// is only slow.
constexpr std::chrono::seconds kShortestTransferTimeout{600};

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

// A transfer that brings one file of the largest size at the port's speed still fits the
// time; a slower modem behind a faster port, or more such files, need TransferTimeout set.
TransferLimits ReadTransferLimits() {
  TransferLimits limits;
  const int kilobytes = readInt(kConfig, "MaxFileSize", 0);
  limits.maxFileBytes = (kilobytes > 0 ? static_cast<std::uint64_t>(kilobytes) : kDefaultMaxFileKilobytes) * 1024;
  if (const int seconds = readInt(kConfig, "TransferTimeout", 0); seconds > 0) {
    limits.maxDuration = std::chrono::seconds(seconds);
    return limits;
  }
  int speed = readInt(kConfig, "Speed", kDefaultSpeedIndex);
  if (speed < 0 || speed >= static_cast<int>(kSpeedTable.size())) speed = kDefaultSpeedIndex;
  const std::uint64_t bitsPerSecond = std::strtoull(kSpeedTable[static_cast<std::size_t>(speed)].label, nullptr, 10);
  const std::chrono::seconds lineTime(limits.maxFileBytes * kLineBitsPerSevenFileBytes / 7 / bitsPerSecond);
  limits.maxDuration = std::max(kShortestTransferTimeout, lineTime);
  return limits;
}

std::string ReadStartMacro() { return readText(kAutoLogin, "Start", "login.tmk"); }

std::string ReadEndMacro() { return readText(kAutoLogin, "End", "logout.wsm"); }

}  // namespace telvari
