// demodata [--time YYYYMMDDHHMM] [--force] [--modem LINK] [--macros DIR] [--service DIR]
//          WINDIR WORKDIR
//
// Builds a demo installation: ORVIKO.INI in WINDIR, and in WORKDIR the image directories of a
// radar series (GIF), a satellite series (GIF), a temperature series (BMP) and a radar series
// in PNG with background and foreground layers, text files beside some images, a bulletin,
// and the product catalogue of the service (the ordered products and two that are not ordered
// yet, each with its information text). The newest images are dated just before the given time (default: now),
// so the demo looks current. An existing ORVIKO.INI is left alone unless --force is given.
//
// With --modem the installation fetches from the demo service on that device (servicesim
// --demo --link LINK): TELVARI.INI names the device and the download directory, and ORVIKO.INI
// the command that starts the modem program with its fetch macro; --macros copies the modem
// program's macro files into WORKDIR, where it looks for them; --service writes the service's
// product folder (its catalogue files, sent wrapped).
//
// With --web the installation can fetch from the web too: VERKKO.INI names the demo's products
// of the local test map service at that address (tools/mapservice/testmapservice.py), which
// verkkohaku fetches when ORVIKO.INI's Komento is verkkohaku; --web-only writes that file alone,
// for a service that listens on another port than before.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/dostime.h"
#include "platform/core/files.h"
#include "platform/core/programinfo.h"
#include "platform/core/timestamp.h"
#include "tools/demodata/demoproducts.h"
#include "tools/demodata/weatherscenes.h"

namespace fs = std::filesystem;
using namespace demodata;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

// The catalogue. @R@, @S@, @T@, @P@ and @A@ become the time stamps of each letter's newest file,
// @KOMENTO@ the command that fetches (none without a service to fetch from).
constexpr const char kIniTemplate[] = R"(; Pilvikon esittelyasennus (demodata). Kuvat ja tekstit ovat keksittyjä.
[Asetukset]
Aloitus=RAD
Esitystapa=Interaktiivinen
Viesti=1
Debug=0
Kuvamäärä=100
VainNäyttö=0
PoistaVanhat=1

[Makro]
Aika0=20
Sarja1=SAT
Aika1=10
Sarja2=RAD
Aika2=10
Sarja3=LAMPO
Aika3=8

[Tietoliikenne]
Komento=@KOMENTO@
Hakemisto=SIIRTO
Käyttäjä=demo
Hakuväli=0
Edellinen=0
KysySarjat=0
Odota=0

[Sarjat]
Lkm=5
Sarja1=RAD
Sarja2=SAT
Sarja3=LAMPO
Sarja4=USER1
Sarja5=PNG
OmaLkm=1
OmaNimi=USER
Kuvat=KUVAT
Taustat=TAUSTAT
Edustat=EDUSTAT
Luettelot=LUETTELO
Päivitykset=PAIVITYS

[Sarja.RAD]
Kuvaus=Tutka: Rannikko
Hakemisto=R
Taustat=TUTKA
Pohja=KARTTA.BMP
Päällys=RAJAT.GIF
Näytä=0
Koko=1
Ikkuna=0
Teksti=0
Zoom=1
ZoomX=1
ZoomY=1
Auto=1
Viive=500

[Sarja.SAT]
Kuvaus=Satelliitti: Pilvisyys
Hakemisto=S
Taustat=SATEL
Pohja=KARTTA.GIF
Päällys=RAJAT.GIF
Näytä=0
Koko=1
Ikkuna=0
Teksti=0
Zoom=1
ZoomX=1
ZoomY=1
Auto=1
Viive=700

[Sarja.LAMPO]
Kuvaus=Lämpötila
Hakemisto=T
Taustat=TUTKA
Pohja=KARTTA.BMP
Päällys=RAJAT.GIF
Näytä=0
Koko=1
Ikkuna=0
Teksti=0
Zoom=1
ZoomX=1
ZoomY=1
Auto=0
Viive=1000

[Sarja.USER1]
Kuvaus=Oma: Tutka, 6 uusinta
Hakemisto=R
Taustat=TUTKA
Pohja=MAASTO.GIF
Päällys=RENKAAT.GIF
Näytä=6
Koko=2
Ikkuna=0
Teksti=0
Zoom=1
ZoomX=1
ZoomY=1
Auto=1
Viive=300

[Sarja.PNG]
Kuvaus=Tutka: Rannikko (PNG)
Hakemisto=P
Taustat=TUTKA
Pohja=KARTTA.BMP
Päällys=RAJAT.PNG
Väri=1
Näytä=0
Koko=1
Ikkuna=0
Teksti=0
Zoom=1
ZoomX=1
ZoomY=1
Auto=1
Viive=500

[Hakemisto.R]
Säilytystapa=Lukumäärä
Säilytä=24
Hae=5
ViimeinenTiedosto=@R@

[Hakemisto.S]
Säilytystapa=Lukumäärä
Säilytä=24
Hae=5
ViimeinenTiedosto=@S@

[Hakemisto.T]
Säilytystapa=Lukumäärä
Säilytä=24
Hae=3
ViimeinenTiedosto=@T@

[Hakemisto.P]
Säilytystapa=Lukumäärä
Säilytä=24
Hae=5
ViimeinenTiedosto=@P@

[Hakemisto.A]
Säilytystapa=Aika
Säilytä=7
Hae=1
ViimeinenTiedosto=@A@
)";

constexpr const char kBulletin[] =
    "SÄÄTIEDOTE (Pilvikon esittelyaineisto)\n"
    "\n"
    "Rannikolle lännestä saapuva sadealue kulkee iltapäivän aikana\n"
    "koilliseen. Sateen jälkeen tuuli kääntyy luoteeseen ja selkenee.\n"
    "\n"
    "Merialueilla lounaistuulta 8-12 m/s, illalla heikkenevää.\n"
    "Huomenna poutaa, lämpötila päivällä +6...+11 astetta.\n";

// TELVARI.INI of an installation that fetches from the demo service. @PORT@ becomes the
// service's device, @HAKEMISTO@ the download directory (ORVIKO.INI's, made absolute).
constexpr const char kTelvariTemplate[] = R"(; Telvarin asetukset Pilvikon esittelyasennukseen (demodata).
[Config]
Port=@PORT@
Speed=8
MacroDelay=0
Hakemisto=@HAKEMISTO@

[AutoLogin]
Number=0201234567
Init=Z
DialMethod=DT
Start=login.tmk
End=logout.wsm
)";

// VERKKO.INI of an installation that fetches from the local test map service at @PALVELU@:
// its radar over the demo's map, an irregular list of instants, and MapServer's radar.
constexpr const char kWebSourcesTemplate[] = R"(; Verkkohaun lähteet Pilvikon esittelyasennukseen (demodata): paikallinen
; testikarttapalvelu (tools/mapservice/testmapservice.py), jonka scripts/run.sh käynnistää.
; Kuvat ovat keksittyjä. Paketin esiasetukset (oikeat palvelut) on jätetty pois.
[Asetukset]
Esiasetukset=0

[Tuote.W]
Kuvaus=Tutka: Esittely verkosta
Tietoja=Testikarttapalvelun keksitty sadetutka viiden minuutin välein kartan päällä.
Palvelu=@PALVELU@/wms
Ominaisuudet=@PALVELU@/tutka/wms
Taso=tutka
Projektio=EPSG:3067
Alue=0,0,320000,256000
Koko=320x256
Väli=5
Lähdeviite=Pilvikon testikarttapalvelu (keksitty kuva)
Käyttöehdot=Esittelyaineisto, vapaasti käytettävissä.
TaustaTaso=kartta
TaustaLähdeviite=testikarttapalvelun keksitty kartta

[Tuote.X]
Kuvaus=Sade: Esittely verkosta (epäsäännöllinen)
Tietoja=Sama keksitty sää epäsäännöllisin välein: palvelu luettelee hetket yksitellen.
Palvelu=@PALVELU@/wms
Versio=1.1.1
Taso=lista
Projektio=EPSG:3067
Alue=0,0,320000,256000
Koko=320x256
Väli=2
Lähdeviite=Pilvikon testikarttapalvelu (keksitty kuva)
TaustaTaso=kartta

[Tuote.Y]
Kuvaus=Tutka: MapServer-esittely
Tietoja=MapServerin (Debianin mapserv) antama keksitty tutkakuva aikaleimatuista rasteritiedostoista.
Palvelu=@PALVELU@/mapserver
Taso=mstutka
Projektio=EPSG:3067
Alue=300000,6840000,500000,7000000
Koko=300x240
Väli=5
Lähdeviite=MapServer ja Pilvikon testikarttapalvelu (keksitty kuva)
)";

constexpr const char* kFetchCommand = "telvari -mhaku.tmk";
constexpr const char* kDownloadDir = "SIIRTO";
constexpr const char* kCatalogueKind = "KZ_LUETTELO";

struct Options {
  std::time_t now{0};
  bool force{false};
  fs::path windowsDir;
  fs::path workDir;
  std::string modem;       // the demo service's device: the installation fetches from it
  fs::path macros;         // the modem program's macro files, copied into the working directory
  fs::path serviceFolder;  // the demo service's product folder
  std::string web;         // the local test map service's address: VERKKO.INI names it
  bool webOnly{false};     // only VERKKO.INI is written
};

constexpr const char kCommandHelp[] = R"(Käyttö: demodata [--time VVVVKKPPTTMM] [--force] [--modem LAITE] [--macros HAKEMISTO]
                [--service HAKEMISTO] [--web OSOITE [--web-only]] WINDIR TYÖHAKEMISTO
        demodata --help | --version

Luo Pilvikon esittelyasennuksen: ORVIKO.INI:n hakemistoon WINDIR ja
TYÖHAKEMISTOON tutka-, satelliitti- ja lämpötilasarjan sekä PNG-tutkasarjan
kuvat taustoineen ja edustoineen, tekstejä kuvien rinnalle, tiedotteen ja
palvelun tuoteluettelon. Kuvat ja tekstit ovat keksittyjä; uusimmat kuvat
ajoitetaan juuri ennen annettua hetkeä.

  --time VVVVKKPPTTMM   hetki, jota ennen uusimmat kuvat ovat (oletus nyt)
  --force               korvaa olemassa olevan ORVIKO.INI:n
  --modem LAITE         esittelypalvelun laite: TELVARI.INI ja hakukomento osoittavat siihen
  --macros HAKEMISTO    Telvarin makrot, jotka kopioidaan työhakemistoon
  --service HAKEMISTO   esittelypalvelun tuotekansio (tuoteluettelo ja tuotetiedot)
  --web OSOITE          testikarttapalvelun osoite (http://127.0.0.1:PORTTI): VERKKO.INI
                        nimeää sen tuotteet verkkohaulle
  --web-only            kirjoittaa vain VERKKO.INI:n (palvelun uusi portti)
  --help                näyttää tämän ohjeen
  --version             näyttää ohjelman version

Paluuarvot:
  0    asennus luotiin
  1    ORVIKO.INI on jo olemassa (ilman --force) tai tiedostoa ei voitu kirjoittaa
  2    virheellinen komentorivi tai tuntematon valitsin
)";

void usage() {
  std::fprintf(stderr, "Käyttö: demodata [--time VVVVKKPPTTMM] [--force] [--modem LAITE] [--macros HAKEMISTO]\n"
                       "                [--service HAKEMISTO] [--web OSOITE [--web-only]] WINDIR TYÖHAKEMISTO\n"
                       "Ohjeet: demodata --help\n");
}

bool parseTime(std::string_view text, std::time_t& result) {
  if (text.size() != 12 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  auto number = [&](std::size_t at, std::size_t length) { return std::stoi(std::string(text.substr(at, length))); };
  std::tm local{};
  local.tm_year = number(0, 4) - 1900;
  local.tm_mon = number(4, 2) - 1;
  local.tm_mday = number(6, 2);
  local.tm_hour = number(8, 2);
  local.tm_min = number(10, 2);
  if (local.tm_year < 80 || local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 ||
      local.tm_mday > 31 || local.tm_hour > 23 || local.tm_min > 59)
    return false;
  result = platform::MakeTimeNoDst(local);
  return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
  options.now = std::time(nullptr);
  std::vector<std::string_view> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const bool valued = i + 1 < argc;
    if (word == "--force") {
      options.force = true;
    } else if (word == "--time" && valued) {
      if (!parseTime(argv[++i], options.now)) return false;
    } else if (word == "--modem" && valued) {
      options.modem = argv[++i];
    } else if (word == "--macros" && valued) {
      options.macros = argv[++i];
    } else if (word == "--service" && valued) {
      options.serviceFolder = argv[++i];
    } else if (word == "--web" && valued) {
      options.web = argv[++i];
    } else if (word == "--web-only") {
      options.webOnly = true;
    } else if (word.starts_with("--")) {
      std::fprintf(stderr, "demodata: tuntematon valitsin %s\n", argv[i]);
      return false;
    } else {
      paths.push_back(word);
    }
  }
  if (paths.size() != 2 || (options.webOnly && options.web.empty())) return false;
  options.windowsDir = paths[0];
  options.workDir = paths[1];
  return true;
}

// "MMDDHHM": month, day, hour and the tens of the minute.
std::string timeCode(const std::tm& local) {
  char code[48];
  std::snprintf(code, sizeof code, "%02d%02d%02d%d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min / 10);
  return code;
}

void replaceMarker(std::string& text, const std::string& marker, const std::string& value) {
  if (const auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), value);
}

class DemoWriter {
 public:
  explicit DemoWriter(const Options& options) : options_(options) {}

  bool run() {
    if (!options_.web.empty()) writeWebSources();
    if (options_.webOnly) return ok_;
    writeSeries();
    writeLayers();
    writeBulletin();
    writeCatalogue(options_.workDir / kCataloguesBase);
    if (!options_.serviceFolder.empty()) writeCatalogue(options_.serviceFolder / kCatalogueKind);
    if (!options_.modem.empty()) writeTelvariSettings();
    if (!options_.macros.empty()) copyMacros();
    writeIni();
    return ok_;
  }

  int filesWritten() const { return files_; }

 private:
  void failed(const fs::path& path) {
    std::fprintf(stderr, "demodata: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    ok_ = false;
  }

  void writeFile(const fs::path& path, std::string_view bytes, std::time_t time) {
    if (!WriteDemoFile(path, bytes, time)) return failed(path);
    ++files_;
  }

  void writeSeries() {
    for (const ProductPlan& plan : ProductPlans()) {
      if (plan.frames == 0) continue;
      const fs::path dir = options_.workDir / kImagesBase / std::string(1, plan.letter);
      const std::time_t newest = NewestFrameTime(options_.now, plan.stepMinutes);
      for (int back = plan.frames - 1; back >= 0; --back) {
        const std::time_t when = newest - static_cast<std::time_t>(back) * plan.stepMinutes * 60;
        if (!WriteFrame(dir, plan, when)) failed(dir / FrameFileName(plan, when));
        ++files_;
      }
      newestStamps_.emplace_back(plan.letter, platform::FormatTimeStamp(newest));
    }
  }

  void writeLayers() {
    for (const LayerPlan& layer : LayerPlans()) {
      const fs::path path = options_.workDir / layer.base / layer.folder / layer.name;
      const std::string_view name = layer.name;
      const FileKind kind = name.ends_with(".GIF") ? FileKind::Gif : name.ends_with(".PNG") ? FileKind::Png : FileKind::Bmp;
      const std::vector<std::uint8_t> bytes = EncodePicture(layer.picture(layer.area), kind, PngKind::TruecolourAlpha);
      writeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, 0);
    }
  }

  void writeBulletin() {
    const std::time_t when = NewestFrameTime(options_.now, 60);
    const std::tm local = platform::BreakDownTimeNoDst(when);
    writeFile(options_.workDir / kImagesBase / "A" / ("A" + timeCode(local) + ".TXT"), kBulletin, when);
    newestStamps_.emplace_back('A', platform::FormatTimeStamp(when));
  }

  // One file per product, named by its letter, and its information text beside it.
  void writeCatalogue(const fs::path& folder) {
    for (const ProductPlan& plan : ProductPlans()) {
      if (*plan.series == '\0') continue;
      const std::string letter(1, plan.letter);
      writeFile(folder / letter, CatalogueFile(plan), options_.now);
      writeFile(folder / (letter + ".TXT"), plan.information, options_.now);
    }
  }

  void writeTelvariSettings() {
    std::string text = kTelvariTemplate;
    replaceMarker(text, "@PORT@", options_.modem);
    replaceMarker(text, "@HAKEMISTO@", fs::absolute(options_.workDir / kDownloadDir).lexically_normal().string());
    writeFile(options_.windowsDir / "TELVARI.INI", text, 0);
  }

  void writeWebSources() {
    std::string text = kWebSourcesTemplate;
    for (std::size_t at = text.find("@PALVELU@"); at != std::string::npos; at = text.find("@PALVELU@"))
      text.replace(at, 9, options_.web);
    writeFile(options_.windowsDir / "VERKKO.INI", text, 0);
  }

  void copyMacros() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(options_.macros, error)) {
      if (!entry.is_regular_file(error)) continue;
      const fs::path target = options_.workDir / entry.path().filename();
      std::string macro;
      if (!platform::ReadFileContents(entry.path(), macro)) return failed(target);
      writeFile(target, macro, 0);
    }
  }

  void writeIni() {
    std::string text = kIniTemplate;
    for (const auto& [letter, stamp] : newestStamps_) replaceMarker(text, std::string("@") + letter + "@", stamp);
    replaceMarker(text, "@KOMENTO@", options_.modem.empty() ? "" : kFetchCommand);
    writeFile(options_.windowsDir / "ORVIKO.INI", text, 0);
  }

  const Options& options_;
  std::vector<std::pair<char, std::string>> newestStamps_;
  int files_{0};
  bool ok_{true};
};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = platform::AnswerInformationOptions({argv + 1, argv + argc}, {"demodata", kCommandHelp, kExitUsage}))
    return *status;
  Options options;
  if (!parseOptions(argc, argv, options)) {
    usage();
    return kExitUsage;
  }
  if (fs::exists(options.windowsDir / "ORVIKO.INI") && !options.force && !options.webOnly) {
    std::fprintf(stderr, "demodata: %s/ORVIKO.INI exists already; --force replaces it\n",
                 options.windowsDir.c_str());
    return kExitFailed;
  }
  DemoWriter writer(options);
  if (!writer.run()) return kExitFailed;
  if (options.webOnly) {
    std::printf("demodata: VERKKO.INI in %s\n", options.windowsDir.c_str());
    return 0;
  }
  std::printf("demodata: %d files: ORVIKO.INI in %s, images in %s\n", writer.filesWritten(),
              options.windowsDir.c_str(), options.workDir.c_str());
  return 0;
}
