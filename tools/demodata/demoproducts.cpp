/*
 * Holds the fixed tables of demo products and map layers and turns their rows into files. A frame
 * starts as a time rounded down to the product's step on the local clock; the plan's picture
 * function draws it, EncodePicture turns it into bytes, and WriteDemoFile stores them under a name
 * made from the letter and the time. The date put on the file matters afterwards: AddServiceFrames
 * looks for the newest date in the folder to decide where the next frames begin. The two tables
 * meet through shared areas and folder names, so they have to be changed together.
 */
#include "tools/demodata/demoproducts.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/core/dostime.h"
#include "platform/core/files.h"
#include "platform/core/timestamp.h"
#include "readers/gifwriter/gifwriter.h"
#include "tools/demodata/bmpwriter.h"

namespace demodata {

namespace {

namespace fs = std::filesystem;

// The radar sees 320 × 256 km at 1 km a pixel; the satellite the whole invented region at 3 km.
// The products not ordered yet: a second radar inland, and the clouds closer up.
constexpr Area kRadarArea{440, 322, 1, 320, 256};
constexpr Area kSatelliteArea{0, 0, 3, 384, 288};
constexpr Area kInlandRadarArea{700, 120, 1, 320, 256};
// The same pixel count as the satellite picture at half its scale: 384 × 288 pixels at 1.5 km
// cover 576 × 432 km.
constexpr Area kCloseUpArea{330, 200, 1.5, 384, 288};

// These folder names stand both in a product's layerFolder and in the rows of LayerPlans; a
// product finds its maps only while the two agree.
constexpr const char* kRadarLayers = "TUTKA";
constexpr const char* kSatelliteLayers = "SATEL";
constexpr const char* kInlandLayers = "SISA";
constexpr const char* kCloseUpLayers = "LAHI";

// A service delivers its newest image a little after the time it shows.
constexpr int kDeliveryDelayMinutes = 10;
// The key entry of the pictures' colour table, transparent in PNG files.
constexpr std::uint8_t kKeyIndex = 0;

// Minutes on the local clock, counted from 1970: the weather's own time axis.
double localMinutes(const std::tm& local) {
  // timegm takes a pointer it may write through, hence the copy. It reads the local fields as if
  // they were UTC, so the result follows the wall clock.
  std::tm copy = local;
  return static_cast<double>(timegm(&copy)) / 60;
}

// "MMDDHHM": month, day, hour and the tens of the minute.
std::string timeCode(const std::tm& local) {
  // 14:20 on 3 December gives "1203142". Minutes within the same ten share a code, so a step under
  // ten minutes would make frames overwrite each other.
  char code[48];
  std::snprintf(code, sizeof code, "%02d%02d%02d%d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min / 10);
  return code;
}

// Rounds down to a whole step counted from local midnight. 14:27 is minute 867: a step of 10 takes
// off 7 minutes (14:20), a step of 30 takes off 27 (14:00). The step must be above zero.
std::time_t onStep(std::time_t time, int stepMinutes) {
  const std::tm local = platform::BreakDownTimeNoDst(time);
  const int minuteOfDay = local.tm_hour * 60 + local.tm_min;
  return time - (minuteOfDay % stepMinutes) * 60 - local.tm_sec;
}

// A stamp that cannot be read counts as time 0, which means that the asker holds nothing.
std::time_t parseStamp(const std::string& stamp) { return platform::TimeFromTimeStamp(stamp).value_or(0); }

// Meant for plans that hasText accepts: any kind but Temperature gets the radar report.
std::string frameText(const ProductPlan& plan, const IndexedImage& frame, const std::tm& local) {
  if (plan.text == FrameText::Temperature) return TemperatureReport(plan.area, localMinutes(local), local.tm_hour);
  return RadarReport(frame, local.tm_hour, local.tm_min);
}

bool hasText(const ProductPlan& plan, std::time_t time) {
  if (plan.text == FrameText::None || plan.textEvery < 1) return false;
  // Steps are numbered from 1970, not from the first frame written, so a given time gets the same
  // answer in every run. With textEvery 3 and ten-minute steps, one frame in each half hour has a
  // text.
  const long long step = static_cast<long long>(onStep(time, plan.stepMinutes)) / (plan.stepMinutes * 60);
  return step % plan.textEvery == 0;
}

// The newest frame of `letter` in the folder: its files are named by the letter.
std::time_t newestInFolder(const fs::path& folder, char letter) {
  std::time_t newest = 0;
  // With an error code, a folder that is missing gives an empty iteration instead of an exception,
  // and the result stays 0.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    std::time_t time = 0;
    if (!name.empty() && name[0] == letter && entry.is_regular_file(error) &&
        platform::FileModificationTime(entry.path().string(), time))
      newest = std::max(newest, time);
  }
  return newest;
}

}  // namespace

const std::vector<ProductPlan>& ProductPlans() {
  // Built once and kept for the whole run, so pointers from FindProductPlan stay valid. R and P
  // share area and picture function: at the same time they show the same picture in two formats.
  static const std::vector<ProductPlan> plans = {
      {'R', FileKind::Gif, 12, 10, kRadarArea, RadarFrame, FrameText::Radar, 3, "RAD", "Tutka: Rannikko", kRadarLayers, "KARTTA.BMP",
       "RAJAT.GIF",
       "Tutka: Rannikko\n\nSadealueet rannikon tutkalta kymmenen minuutin välein.\n"
       "Kuvan vieressä on lyhyt selostus sateen voimakkuudesta.\n"},
      {'S', FileKind::Gif, 12, 30, kSatelliteArea, SatelliteFrame, FrameText::None, 1, "SAT", "Satelliitti: Pilvisyys", kSatelliteLayers,
       "KARTTA.GIF", "RAJAT.GIF", "Satelliitti: Pilvisyys\n\nPilvipeite koko alueelta puolen tunnin välein.\n"},
      {'T', FileKind::Bmp, 8, 60, kRadarArea, TemperatureFrame, FrameText::Temperature, 1, "LAMPO", "Lämpötila", kRadarLayers, "KARTTA.BMP",
       "RAJAT.GIF", "Lämpötila\n\nLämpötilakartta tunnin välein, jokaisen kuvan vieressä lukemat.\n"},
      {'P', FileKind::Png, 12, 10, kRadarArea, RadarFrame, FrameText::None, 1, "", "Tutka: Rannikko (PNG)", kRadarLayers,
       "KARTTA.BMP", "RAJAT.PNG", ""},
      {'K', FileKind::Gif, 0, 10, kInlandRadarArea, RadarFrame, FrameText::None, 1, "SISA", "Tutka: Sisämaa", kInlandLayers, "KARTTA.BMP",
       "RAJAT.GIF",
       "Tutka: Sisämaa\n\nSadealueet sisämaan tutkalta kymmenen minuutin välein.\n"
       "Tilaa tuote tuoteluettelosta; kuvat tulevat seuraavassa haussa.\n"},
      {'L', FileKind::Gif, 0, 30, kCloseUpArea, SatelliteFrame, FrameText::None, 1, "LAHI", "Pilvisyys: Lähikuva", kCloseUpLayers,
       "KARTTA.GIF", "RAJAT.GIF",
       "Pilvisyys: Lähikuva\n\nPilvipeite rannikon yltä tarkempana puolen tunnin välein.\n"
       "Tilaa tuote tuoteluettelosta; kuvat tulevat seuraavassa haussa.\n"},
  };
  return plans;
}

// Returns null for a letter outside the list; callers must check.
const ProductPlan* FindProductPlan(char letter) {
  for (const ProductPlan& plan : ProductPlans())
    if (plan.letter == letter) return &plan;
  return nullptr;
}

const std::vector<LayerPlan>& LayerPlans() {
  // A layer must have the area of the products shown over it, or its pixels will not line up with
  // theirs. The TUTKA layers serve R, T and P, which all use kRadarArea.
  static const std::vector<LayerPlan> plans = {
      {kBackgroundsBase, kRadarLayers, "KARTTA.BMP", MapBackground, kRadarArea},
      {kBackgroundsBase, kRadarLayers, "MAASTO.GIF", ReliefBackground, kRadarArea},
      {kForegroundsBase, kRadarLayers, "RAJAT.GIF", BorderOverlay, kRadarArea},
      {kForegroundsBase, kRadarLayers, "RENKAAT.GIF", RangeRingOverlay, kRadarArea},
      {kForegroundsBase, kRadarLayers, "RAJAT.PNG", BorderOverlay, kRadarArea},
      {kBackgroundsBase, kSatelliteLayers, "KARTTA.GIF", ReliefBackground, kSatelliteArea},
      {kForegroundsBase, kSatelliteLayers, "RAJAT.GIF", BorderOverlay, kSatelliteArea},
      {kBackgroundsBase, kInlandLayers, "KARTTA.BMP", MapBackground, kInlandRadarArea},
      {kForegroundsBase, kInlandLayers, "RAJAT.GIF", RangeRingOverlay, kInlandRadarArea},
      {kBackgroundsBase, kCloseUpLayers, "KARTTA.GIF", ReliefBackground, kCloseUpArea},
      {kForegroundsBase, kCloseUpLayers, "RAJAT.GIF", BorderOverlay, kCloseUpArea},
  };
  return plans;
}

std::time_t NewestFrameTime(std::time_t now, int stepMinutes) {
  // The delay comes off before the rounding, so the result is on a step. For half-hour steps at
  // 14:37 this gives 14:27, then 14:00; the other order would give 14:20.
  return onStep(now - kDeliveryDelayMinutes * 60, stepMinutes);
}

const char* Extension(FileKind kind) {
  switch (kind) {
    case FileKind::Gif: return ".GIF";
    case FileKind::Bmp: return ".BMP";
    case FileKind::Png: return ".PNG";
  }
  return "";
}

// `png` matters only for FileKind::Png. A kind outside the enum gives no bytes.
std::vector<std::uint8_t> EncodePicture(const IndexedImage& image, FileKind kind, PngKind png) {
  switch (kind) {
    case FileKind::Gif: return gifwriter::EncodeGif(image);
    case FileKind::Bmp: return EncodeBmp(image);
    case FileKind::Png: return EncodePng(image, png, kKeyIndex);
  }
  return {};
}

std::string FrameFileName(const ProductPlan& plan, std::time_t time) {
  return std::string(1, plan.letter) + timeCode(platform::BreakDownTimeNoDst(time)) + Extension(plan.kind);
}

// Not flushed to the disk one by one: a demo is made again at will, and a flush for each of its
// hundreds of files would make every run slow.
bool WriteDemoFile(const fs::path& path, std::string_view bytes, std::time_t time) {
  std::error_code error;
  // The error is not looked at: a directory that could not be made shows up as a failure to create
  // the file.
  fs::create_directories(path.parent_path(), error);
  platform::NewFile file = platform::CreateFileAt(platform::FollowLinkAt(path.string()));
  if (!file || !file.Write(bytes) || (time != 0 && !file.SetTimes(time))) return false;
  file.DeferSync();
  return file.Commit();
}

bool WriteFrame(const fs::path& directory, const ProductPlan& plan, std::time_t time) {
  const std::tm local = platform::BreakDownTimeNoDst(time);
  // The picture is kept after encoding because a radar report is worked out from these same
  // pixels.
  const IndexedImage frame = plan.picture(plan.area, localMinutes(local));
  const std::vector<std::uint8_t> bytes = EncodePicture(frame, plan.kind);
  const std::string name = FrameFileName(plan, time);
  if (!WriteDemoFile(directory / name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, time)) return false;
  if (!hasText(plan, time)) return true;
  // The letter and the seven digits of the time code make eight characters, so the text shares the
  // image's name up to the extension.
  return WriteDemoFile(directory / (name.substr(0, 8) + ".TXT"), frameText(plan, frame, local), time);
}

std::string CatalogueFile(const ProductPlan& plan) {
  const std::string series = plan.series;
  const std::string letter(1, plan.letter);
  // [Osiot] lists by number the sections that follow; for R they are Sarja.RAD and Hakemisto.R.
  // The plan needs a series, since the section names are built from it.
  return "[Tuote]\nTuote=" + series + "\n\n[Osiot]\n1=Sarja." + series + "\n2=Hakemisto." + letter + "\n\n[Sarja." +
         series + "]\nKuvaus=" + plan.description + "\nHakemisto=" + letter + "\nTaustat=" + plan.layerFolder +
         "\nPohja=" + plan.background + "\nPäällys=" + plan.foreground +
         "\nNäytä=0\nKoko=1\nAuto=1\nViive=500\n\n[Hakemisto." + letter +
         "]\nSäilytystapa=Lukumäärä\nSäilytä=24\nHae=5\n";
}

int AddServiceFrames(const fs::path& productFolder, char letter, int count, const std::string& newerThan,
                     std::time_t now) {
  const ProductPlan* plan = FindProductPlan(letter);
  if (!plan || count <= 0) return 0;
  const std::time_t step = static_cast<std::time_t>(plan->stepMinutes) * 60;
  // The later of what the asker reports and what the folder holds. The stamp is rounded down to a
  // step first, so 14:20:02 counts as the 14:20 frame.
  const std::time_t held = std::max(onStep(parseStamp(newerThan), plan->stepMinutes), newestInFolder(productFolder, letter));
  const std::time_t latest = NewestFrameTime(now, plan->stepMinutes);
  // Starts one step after the newest held, but no further back than `count` frames allow: for five
  // ten-minute frames up to 14:20, not before 13:40.
  const std::time_t first = std::max(held + step, latest - (count - 1) * step);
  // When everything up to `latest` is already held, `first` lies beyond it; the loop then still
  // makes that one frame.
  const std::time_t last = std::max(latest, first);
  int written = 0;
  for (std::time_t time = first; time <= last && written < count; time += step)
    written += WriteFrame(productFolder, *plan, time) ? 1 : 0;
  return written;
}

}  // namespace demodata
