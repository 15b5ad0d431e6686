// demodata [--time YYYYMMDDHHMM] [--force] WINDIR WORKDIR
//
// Builds a demo installation: ORVIKO.INI in WINDIR, and in WORKDIR the image directories of a
// radar series (GIF), a satellite series (GIF), a temperature series (BMP) and a radar series
// in PNG with background and foreground layers, text files beside some images, a bulletin and
// the service's product catalogue (a file and an information text for each ordered product and
// for two that are not ordered yet). The newest images are
// dated just before the given time (default: now), so the demo looks current. An existing
// ORVIKO.INI is left alone unless --force is given.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/dostime.h"
#include "platform/core/programinfo.h"
#include "platform/core/timestamp.h"
#include "readers/gifwriter/gifwriter.h"
#include "tools/demodata/bmpwriter.h"
#include "tools/demodata/pngwriter.h"
#include "tools/demodata/weatherscenes.h"

namespace fs = std::filesystem;
using namespace demodata;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

// The directories of the demo, relative to the working directory, as ORVIKO.INI names them.
constexpr const char* kImagesBase = "KUVAT";
constexpr const char* kBackgroundsBase = "TAUSTAT";
constexpr const char* kForegroundsBase = "EDUSTAT";
constexpr const char* kRadarLayers = "TUTKA";
constexpr const char* kSatelliteLayers = "SATEL";

// The radar sees 320 × 256 km at 1 km a pixel; the satellite the whole invented region at 3 km.
constexpr Area kRadarArea{440, 322, 1, 320, 256};
constexpr Area kSatelliteArea{0, 0, 3, 384, 288};

enum class FileKind { Gif, Bmp, Png };

// PNG frames come as a palette with the key entry transparent, PNG overlays in truecolour with
// the key pixels transparent: PNGPIX turns both into white, the key of a series with Väri=1.
constexpr std::uint8_t kKeyIndex = 0;

const char* Extension(FileKind kind) {
  switch (kind) {
    case FileKind::Gif:
      return ".GIF";
    case FileKind::Bmp:
      return ".BMP";
    case FileKind::Png:
      return ".PNG";
  }
  return "";
}

struct SeriesPlan {
  char letter{'?'};
  FileKind kind{FileKind::Gif};
  int frames{0};
  int stepMinutes{10};
  Area area{};
  std::function<IndexedImage(const Area&, double)> picture;
  // Every n-th frame, counted back from the newest, gets a text file; 0 for none.
  int textEvery{0};
};

struct LayerPlan {
  const char* base{""};
  const char* folder{""};
  const char* name{""};
  std::function<IndexedImage(const Area&)> picture;
  Area area{};
};

// The catalogue. @R@, @S@, @T@, @P@ and @A@ become the time stamps of each letter's newest file.
constexpr const char kIniTemplate[] = R"(; Pilvikon esittelyasennus (demodata). Kuvat ja tekstit ovat keksittyjä.
[Asetukset]
Aloitus=RAD
Esitystapa=Interaktiivinen
Viesti=1
Debug=0
Kuvamäärä=100
VainNäyttö=0
PoistaVanhat=0

[Makro]
Aika0=20
Sarja1=SAT
Aika1=10
Sarja2=RAD
Aika2=10
Sarja3=LAMPO
Aika3=8

[Tietoliikenne]
Komento=
Hakemisto=SIIRTO
Hakuväli=0
Edellinen=0
KysySarjat=0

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
Säilytystapa=Aika
Säilytä=2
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

// The service's product catalogue: one file per product letter, holding the sections that
// ordering the product copies into ORVIKO.INI, and its information text beside it.
struct ProductEntry {
  char letter{'?'};
  const char* series{""};
  const char* description{""};
  const char* layers{""};
  const char* background{""};
  const char* foreground{""};
  const char* information{""};
};

constexpr const char* kCataloguesBase = "LUETTELO";

const std::vector<ProductEntry>& productEntries() {
  static const std::vector<ProductEntry> entries = {
      {'R', "RAD", "Tutka: Rannikko", kRadarLayers, "KARTTA.BMP", "RAJAT.GIF",
       "Tutka: Rannikko\n\nSadealueet rannikon tutkalta kymmenen minuutin välein.\n"
       "Joka kolmannen kuvan vieressä on lyhyt selostus sateen voimakkuudesta.\n"},
      {'S', "SAT", "Satelliitti: Pilvisyys", kSatelliteLayers, "KARTTA.GIF", "RAJAT.GIF",
       "Satelliitti: Pilvisyys\n\nPilvipeite koko alueelta puolen tunnin välein.\n"},
      {'T', "LAMPO", "Lämpötila", kRadarLayers, "KARTTA.BMP", "RAJAT.GIF",
       "Lämpötila\n\nLämpötilakartta tunnin välein, jokaisen kuvan vieressä lukemat.\n"},
      {'K', "SISA", "Tutka: Sisämaa", kRadarLayers, "KARTTA.BMP", "RAJAT.GIF",
       "Tutka: Sisämaa\n\nSadealueet sisämaan tutkalta kymmenen minuutin välein.\n"
       "Tilaa tuote tuoteluettelosta; kuvat tulevat seuraavassa haussa.\n"},
      {'L', "LAHI", "Pilvisyys: Lähikuva", kSatelliteLayers, "KARTTA.GIF", "RAJAT.GIF",
       "Pilvisyys: Lähikuva\n\nPilvipeite rannikon yltä tarkempana puolen tunnin välein.\n"
       "Tilaa tuote tuoteluettelosta; kuvat tulevat seuraavassa haussa.\n"},
  };
  return entries;
}

// A catalogue file: the product's series section with its display settings and its
// directory section with the retention the service suggests.
std::string catalogueFile(const ProductEntry& entry) {
  const std::string id = entry.series;
  const std::string letter(1, entry.letter);
  return "[Tuote]\nTuote=" + id + "\n\n[Osiot]\n1=Sarja." + id + "\n2=Hakemisto." + letter + "\n\n[Sarja." + id +
         "]\nKuvaus=" + entry.description + "\nHakemisto=" + letter + "\nTaustat=" + entry.layers +
         "\nPohja=" + entry.background + "\nPäällys=" + entry.foreground +
         "\nNäytä=0\nKoko=1\nIkkuna=0\nTeksti=0\nZoom=1\nZoomX=1\nZoomY=1\nAuto=1\nViive=500\n\n[Hakemisto." +
         letter + "]\nSäilytystapa=Lukumäärä\nSäilytä=24\nHae=5\n";
}

const std::vector<SeriesPlan>& seriesPlans() {
  static const std::vector<SeriesPlan> plans = {
      {'R', FileKind::Gif, 12, 10, kRadarArea, RadarFrame, 3},
      {'S', FileKind::Gif, 12, 30, kSatelliteArea, SatelliteFrame, 0},
      {'T', FileKind::Bmp, 8, 60, kRadarArea, TemperatureFrame, 1},
      {'P', FileKind::Png, 12, 10, kRadarArea, RadarFrame, 0},
  };
  return plans;
}

const std::vector<LayerPlan>& layerPlans() {
  static const std::vector<LayerPlan> plans = {
      {kBackgroundsBase, kRadarLayers, "KARTTA.BMP", MapBackground, kRadarArea},
      {kBackgroundsBase, kRadarLayers, "MAASTO.GIF", ReliefBackground, kRadarArea},
      {kForegroundsBase, kRadarLayers, "RAJAT.GIF", BorderOverlay, kRadarArea},
      {kForegroundsBase, kRadarLayers, "RENKAAT.GIF", RangeRingOverlay, kRadarArea},
      {kForegroundsBase, kRadarLayers, "RAJAT.PNG", BorderOverlay, kRadarArea},
      {kBackgroundsBase, kSatelliteLayers, "KARTTA.GIF", ReliefBackground, kSatelliteArea},
      {kForegroundsBase, kSatelliteLayers, "RAJAT.GIF", BorderOverlay, kSatelliteArea},
  };
  return plans;
}

struct Options {
  std::time_t now{0};
  bool force{false};
  fs::path windowsDir;
  fs::path workDir;
};

constexpr const char kCommandHelp[] = R"(Käyttö: demodata [--time VVVVKKPPTTMM] [--force] WINDIR TYÖHAKEMISTO
        demodata --help | --version

Luo Pilvikon esittelyasennuksen: ORVIKO.INI:n hakemistoon WINDIR ja
TYÖHAKEMISTOON tutka-, satelliitti- ja lämpötilasarjan sekä PNG-tutkasarjan
kuvat taustoineen ja edustoineen, tekstejä kuvien rinnalle, tiedotteen ja
palvelun tuoteluettelon. Kuvat ja tekstit ovat keksittyjä; uusimmat kuvat
ajoitetaan juuri ennen annettua hetkeä.

  --time VVVVKKPPTTMM   hetki, jota ennen uusimmat kuvat ovat (oletus nyt)
  --force               korvaa olemassa olevan ORVIKO.INI:n
  --help                näyttää tämän ohjeen
  --version             näyttää ohjelman version

Paluuarvot:
  0    asennus luotiin
  1    ORVIKO.INI on jo olemassa (ilman --force) tai tiedostoa ei voitu kirjoittaa
  2    virheellinen komentorivi tai tuntematon valitsin
)";

void usage() {
  std::fprintf(stderr, "Käyttö: demodata [--time VVVVKKPPTTMM] [--force] WINDIR TYÖHAKEMISTO\n"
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
    if (word == "--force") {
      options.force = true;
    } else if (word == "--time" && i + 1 < argc) {
      if (!parseTime(argv[++i], options.now)) return false;
    } else if (word.starts_with("--")) {
      std::fprintf(stderr, "demodata: tuntematon valitsin %s\n", argv[i]);
      return false;
    } else {
      paths.push_back(word);
    }
  }
  if (paths.size() != 2) return false;
  options.windowsDir = paths[0];
  options.workDir = paths[1];
  return true;
}

// The newest image of a product lies on the last whole step (of the local clock) that is at
// least a delivery delay before `now`, as a service's last delivery would.
std::time_t newestFrameTime(std::time_t now, int stepMinutes) {
  constexpr int kDeliveryDelayMinutes = 10;
  const std::time_t latest = now - kDeliveryDelayMinutes * 60;
  const std::tm local = platform::BreakDownTimeNoDst(latest);
  const int minuteOfDay = local.tm_hour * 60 + local.tm_min;
  return latest - (minuteOfDay % stepMinutes) * 60 - local.tm_sec;
}

// "MMDDHHM": month, day, hour and the tens of the minute.
std::string timeCode(const std::tm& local) {
  char code[48];
  std::snprintf(code, sizeof code, "%02d%02d%02d%d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min / 10);
  return code;
}

// Minutes on the local clock, counted from 1970: the weather's own time axis.
double localMinutes(const std::tm& local) {
  std::tm copy = local;
  return static_cast<double>(timegm(&copy)) / 60;
}

class DemoWriter {
 public:
  explicit DemoWriter(const Options& options) : options_(options) {}

  bool run() {
    writeSeries();
    writeLayers();
    writeBulletin();
    writeCatalogue();
    writeIni();
    return ok_;
  }

  int filesWritten() const { return files_; }

 private:
  void writeFile(const fs::path& path, const void* bytes, std::size_t size, std::time_t time) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
      std::fprintf(stderr, "demodata: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      ok_ = false;
      return;
    }
    if (time != 0) platform::SetFileModificationTime(path.string(), time);
    ++files_;
  }

  void writeText(const fs::path& path, const std::string& text, std::time_t time) {
    writeFile(path, text.data(), text.size(), time);
  }

  void writeImage(const fs::path& path, const IndexedImage& image, FileKind kind, std::time_t time,
                  PngKind pngKind = PngKind::Palette) {
    const std::vector<std::uint8_t> encoded = kind == FileKind::Gif   ? gifwriter::EncodeGif(image)
                                              : kind == FileKind::Bmp ? EncodeBmp(image)
                                                                      : EncodePng(image, pngKind, kKeyIndex);
    writeFile(path, encoded.data(), encoded.size(), time);
  }

  void writeSeries() {
    for (const SeriesPlan& plan : seriesPlans()) {
      const fs::path dir = options_.workDir / kImagesBase / std::string(1, plan.letter);
      const std::time_t newest = newestFrameTime(options_.now, plan.stepMinutes);
      for (int back = plan.frames - 1; back >= 0; --back) {
        const std::time_t when = newest - static_cast<std::time_t>(back) * plan.stepMinutes * 60;
        const std::tm local = platform::BreakDownTimeNoDst(when);
        const std::string base = std::string(1, plan.letter) + timeCode(local);
        const IndexedImage frame = plan.picture(plan.area, localMinutes(local));
        writeImage(dir / (base + Extension(plan.kind)), frame, plan.kind, when);
        if (plan.textEvery != 0 && back % plan.textEvery == 0)
          writeText(dir / (base + ".TXT"), frameText(plan, frame, local), when);
      }
      newestStamps_.emplace_back(plan.letter, platform::FormatTimeStamp(newest));
    }
  }

  static std::string frameText(const SeriesPlan& plan, const IndexedImage& frame, const std::tm& local) {
    if (plan.letter == 'R') return RadarReport(frame, local.tm_hour, local.tm_min);
    return TemperatureReport(plan.area, localMinutes(local), local.tm_hour);
  }

  void writeLayers() {
    for (const LayerPlan& layer : layerPlans()) {
      const fs::path path = options_.workDir / layer.base / layer.folder / layer.name;
      const std::string_view name = layer.name;
      const FileKind kind = name.ends_with(".GIF") ? FileKind::Gif : name.ends_with(".PNG") ? FileKind::Png : FileKind::Bmp;
      writeImage(path, layer.picture(layer.area), kind, 0, PngKind::TruecolourAlpha);
    }
  }

  void writeBulletin() {
    const std::time_t when = newestFrameTime(options_.now, 60);
    const std::tm local = platform::BreakDownTimeNoDst(when);
    writeText(options_.workDir / kImagesBase / "A" / ("A" + timeCode(local) + ".TXT"), kBulletin, when);
    newestStamps_.emplace_back('A', platform::FormatTimeStamp(when));
  }

  void writeCatalogue() {
    const fs::path dir = options_.workDir / kCataloguesBase;
    for (const ProductEntry& entry : productEntries()) {
      const std::string name(1, entry.letter);
      writeText(dir / name, catalogueFile(entry), 0);
      writeText(dir / (name + ".TXT"), entry.information, 0);
    }
  }

  void writeIni() {
    std::string text = kIniTemplate;
    for (const auto& [letter, stamp] : newestStamps_) {
      const std::string marker = std::string("@") + letter + "@";
      if (const auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), stamp);
    }
    writeText(options_.windowsDir / "ORVIKO.INI", text, 0);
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
  if (fs::exists(options.windowsDir / "ORVIKO.INI") && !options.force) {
    std::fprintf(stderr, "demodata: %s/ORVIKO.INI exists already; --force replaces it\n",
                 options.windowsDir.c_str());
    return kExitFailed;
  }
  DemoWriter writer(options);
  if (!writer.run()) return kExitFailed;
  std::printf("demodata: %d files: ORVIKO.INI in %s, images in %s\n", writer.filesWritten(),
              options.windowsDir.c_str(), options.workDir.c_str());
  return 0;
}
