#include "orviko/app/firststart.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "orviko/model/fileops.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "platform/comm/serialdevices.h"
#include "platform/core/paths.h"
#include "platform/core/windir.h"
#include "platform/gui/messagebox.h"

namespace fs = std::filesystem;
namespace pn = profilename;

namespace {


// The starter's ORVIKO.INI: the directories below the working directory, as the demo names
// them, an empty catalogue and the fetch command, the web fetcher (every fetch asks for the
// catalogue, which brings its products into F3); mode "Interaktiivinen" so that the user may
// fetch on request and order products. Kivaro's "&Modeemilla" turns the command to the modem
// program, for which TELVARI.INI and the macros are laid out too.
struct IniValue {
  unsigned section{0};
  unsigned key{0};
  const char* value{""};
};
constexpr IniValue kOrvikoIni[] = {
    {pn::kCatalogue, pn::kCatalogueCount, "0"},
    {pn::kCatalogue, pn::kCatalogueOwnCount, "0"},
    {pn::kCatalogue, pn::kCatalogueOwnPrefix, "USER"},
    {pn::kCatalogue, pn::kCatalogueImagesBase, "KUVAT"},
    {pn::kCatalogue, pn::kCatalogueBackgroundsBase, "TAUSTAT"},
    {pn::kCatalogue, pn::kCatalogueForegroundsBase, "EDUSTAT"},
    {pn::kCatalogue, pn::kCatalogueProductLists, "LUETTELO"},
    {pn::kCatalogue, pn::kCatalogueUpdates, "PAIVITYS"},
    {pn::kTransfer, pn::kTransferCommand, "verkkohaku"},
    {pn::kTransfer, pn::kTransferDownloadDir, "SIIRTO"},
    {pn::kTransfer, pn::kTransferInterval, "0"},
    {pn::kTransfer, pn::kTransferPrevious, "0"},
};

// TELVARI.INI is the modem program's file; its names are its own. The download directory is
// the same as ORVIKO.INI's, relative to the same working directory.
constexpr const char* kTelvariIni = "TELVARI.INI";
struct TelvariValue {
  const char* section{""};
  const char* key{""};
  const char* value{""};
};
constexpr TelvariValue kTelvariIniValues[] = {
    {"Config", "Speed", "8"},
    {"Config", "Hakemisto", "SIIRTO"},
    {"AutoLogin", "Start", "login.tmk"},
    {"AutoLogin", "End", "logout.wsm"},
    {"AutoLogin", "Init", "Z"},
    {"AutoLogin", "DialMethod", "DT"},
    {"AutoLogin", "Number", ""},
};
constexpr const char* kDefaultPort = "COM1";
constexpr const char* kMacroFolder = "macros";

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// "~/.config/pilvikko" reads better than the whole path when it is the user's own.
std::string shownPath(const std::string& path) {
  const std::string home = platform::HomeDirectory();
  if (!home.empty() && path.starts_with(home + "/")) return "~" + path.substr(home.size());
  return path;
}

// A value the user has set already (by hand, or with Kivaro before the first start) is kept;
// only what is missing is written.
bool putMissing(const ProfileFile& ini, const ProfileName& section, const ProfileName& key, const char* value) {
  return *ini.GetText(section, key, "").Text() != '\0' || ini.PutText(section, key, value);
}

bool writeOrvikoIni() {
  const ProfileFile ini;
  bool written = putMissing(ini, pn::kSettings, pn::kPresentation, ResString(pn::kPresentationInteractive).Text());
  for (const IniValue& value : kOrvikoIni) written = putMissing(ini, value.section, value.key, value.value) && written;
  return written;
}

bool writeTelvariIni(const std::string& port) {
  const ProfileFile ini(kTelvariIni);
  bool written = putMissing(ini, "Config", "Port", port.c_str());
  for (const TelvariValue& value : kTelvariIniValues)
    written = putMissing(ini, value.section, value.key, value.value) && written;
  return written;
}

// The macros the modem program runs from its working directory; one the user has there already
// is kept.
void copyMacros() {
  const fs::path folder = fs::path(platform::ProgramDirectory()) / kMacroFolder;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(error) || fs::exists(name, error)) continue;
    CopyFileKeepTime(name, folder.string(), ".");
  }
}

}  // namespace

bool IsFirstStart() {
  if (!environmentValue("PILVIKKO_WINDIR").empty()) return false;
  std::error_code error;
  const fs::path ini = fs::path(WindowsDirectory()) / ResString(textnumber::kConfigFileName).Text();
  if (!fs::exists(platform::ResolveCaseInsensitive(ini.string()), error)) return true;
  // Kivaro opened before Pilvikko writes only the account: without a catalogue section the file
  // is no installation yet.
  ProfileFile orviko;
  return *orviko.FirstKey(pn::kCatalogue).Text() == '\0';
}

StarterInstallation CreateStarterInstallation(const std::vector<std::string>& serialDevices) {
  StarterInstallation starter;
  starter.windowsDirectory = WindowsDirectory();
  std::error_code error;
  starter.workingDirectory = fs::current_path(error).string();
  starter.port = serialDevices.empty() ? kDefaultPort : platform::PortNameForDevice(serialDevices.front());
  if (!platform::EnsureWindowsDirectory()) return starter;
  starter.written = writeOrvikoIni() && writeTelvariIni(starter.port);
  starter.port = ProfileFile(kTelvariIni).GetText("Config", "Port", starter.port.c_str()).Text();
  copyMacros();
  return starter;
}

void ReportStarterInstallation(const StarterInstallation& starter, QWidget* owner) {
  ResString text = FormatText(ResString(textnumber::kStarterMade).Text(),
                              {shownPath(starter.windowsDirectory).c_str(), shownPath(starter.workingDirectory).c_str(),
                               starter.port.c_str()});
  text.Append("\n\n").Append(ResString(textnumber::kStarterNextSteps).Text());
  text.Append("\n\n").Append(ResString(textnumber::kStarterModem).Text());
  MessageBox(owner, text.Text(), ResString(textnumber::kApplicationName).Text(), MB_OK | MB_ICONINFORMATION);
}
