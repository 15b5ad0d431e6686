// The catalogue's import of a file from the service, on arbitrary bytes: the file as a settings
// file (ImportSections) and as a product file (InstallProduct) into an installation of two
// service series and two own ones. Checked besides the sanitizers: what stays the
// installation's own is as it was (all of [Sarjat] but the entry and count a product adds, the
// fetch command and the download directory, the own series' sections and the directory section
// of the own directory); every listed series names a plain directory and plain layers or none;
// the catalogue is whole; and a refused product changes nothing at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orviko/model/catalogue.h"
#include "orviko/model/resstring.h"
#include "orviko/model/tests/cataloguecheck.h"
#include "platform/core/modules.h"
#include "platform/core/profile.h"
#include "testsupport/fuzzinput.h"

namespace {

constexpr const char* kInstallation =
    "[Asetukset]\nAloitus=RAD\n[Tietoliikenne]\nKomento=telvari -mhaku.tmk\nHakemisto=SIIRTO\n"
    "[Sarjat]\nLkm=4\nSarja1=RAD\nSarja2=SAT\nSarja3=USER1\nSarja4=USER2\nOmaLkm=2\nOmaNimi=USER\nKuvat=KUVAT\n"
    "Taustat=TAUSTAT\nEdustat=EDUSTAT\nLuettelot=LUETTELO\nPäivitykset=PAIVITYS\n"
    "[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\nTaustat=R\nPohja=KARTTA.BMP\n[Sarja.SAT]\nKuvaus=Satelliitti\nHakemisto=S\n"
    "[Sarja.USER1]\nKuvaus=Oma\nHakemisto=USER1\n[Sarja.USER2]\nKuvaus=Oma tutka\nHakemisto=R\n"
    "[Hakemisto.USER1]\nSäilytä=0\n[Hakemisto.R]\nSäilytä=2\n";

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::string& configPath() {
  static const std::string path = fuzzing::ScratchDirectory() + "/ORVIKO.INI";
  return path;
}

void writeFile(const std::string& path, const char* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
  WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());  // the cache forgets the file
}

std::string value(const std::string& section, const std::string& key) {
  return platform::ProfileString(section, key, "<none>", configPath());
}

// Every key of a section with its value, in file order.
std::string sectionText(const std::string& section) {
  std::vector<char> keys(1 << 16);
  const DWORD length = GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                                               configPath().c_str());
  std::string text;
  for (std::size_t start = 0; start < length;) {
    const std::string key(keys.data() + start);
    text += key + "=" + value(section, key) + "\n";
    start += key.size() + 1;
  }
  return text;
}

// What a file from the service must never change.
struct Own {
  std::string transfer = value("Tietoliikenne", "Komento") + "|" + value("Tietoliikenne", "Hakemisto");
  std::string ownSeries = sectionText("Sarja.USER1") + sectionText("Sarja.USER2") + sectionText("Hakemisto.USER1");
  bool operator==(const Own&) const = default;
};

bool plainOrEmpty(const std::string& name) { return name == "<none>" || name.empty() || IsPlainSubdirectory(name); }

void checkStore(const std::vector<std::string>& mustList) {
  Check(cataloguetest::CatalogueFaults(configPath(), mustList).empty());
  for (const std::string& id : cataloguetest::ListedIds(configPath())) {
    const std::string section = "Sarja." + id;
    Check(IsPlainSubdirectory(value(section, "Hakemisto")));
    for (const char* layer : {"Taustat", "Pohja", "Päällys"}) Check(plainOrEmpty(value(section, layer)));
  }
}

}  // namespace

// The names are texts of the string library, loaded as the main program loads it; ORVIKO.INI
// lives in the scratch folder, which is the current directory, where the product file is too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_FUZZING, 0);
  setenv("PILVIKKO_WINDIR", fuzzing::ScratchDirectory().c_str(), 1);
  const HINSTANCE library = LoadLibrary("lauseko.dll");
  if (library <= HANDLE_ERROR_LIMIT) std::abort();
  SetStringLibrary(library);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string product = fuzzing::ScratchDirectory() + "/TUOTE.INI";
  writeFile(product, reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> before{"RAD", "SAT", "USER1", "USER2"};

  writeFile(configPath(), kInstallation, std::string(kInstallation).size());
  const Own own;
  const std::string catalogue = sectionText("Sarjat");
  ImportSections("TUOTE.INI");
  Check(Own() == own && sectionText("Sarjat") == catalogue);
  checkStore(before);

  writeFile(configPath(), kInstallation, std::string(kInstallation).size());
  const std::string id = platform::ProfileString("Tuote", "Tuote", "", product);
  if (InstallProduct("TUOTE.INI")) {
    std::vector<std::string> after = before;
    after.push_back(id);
    Check(Own() == own && value("Sarjat", "Lkm") == "5");
    checkStore(after);
  } else {
    std::ifstream in(configPath(), std::ios::binary);
    Check(std::string(std::istreambuf_iterator<char>(in), {}) == kInstallation);
  }
  return 0;
}
