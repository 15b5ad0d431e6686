// Loading a series, from the start to the first painted frame, against a small giflib program
// that finds the same files and decodes and keeps the same frames:
// - a grid of 10, 100, 512 and 5000 files of 200 x 150, 640 x 480 and 1024 x 1024, each series
//   with a background and an overlay and a text file beside every tenth image;
// - "the start" is what a reload does: the series is read from ORVIKO.INI and its directory
//   listed; the load then decodes at most the 100 newest files, merges the layers, builds the
//   palette and draws the newest frame;
// - the yardstick lists the directory, takes the 100 newest names, and decodes those files and
//   the two layers with DGifGetLine straight into 8-bit rows that it keeps;
// - the listing of the 5000-file directory alone, against reading its names and file dates.
// Goal: at most 1.2 times the yardstick in every cell. The summary gives min and median of the
// repetitions and their ratios; --benchmark_filter narrows the grid.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <gif_lib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QPaintEvent>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/displayworkspace.h"
#include "orviko/animation/animator.h"
#include "orviko/animation/animatorhost.h"
#include "orviko/frames/frameseries.h"
#include "orviko/model/filenames.h"
#include "orviko/model/imagelist.h"
#include "orviko/model/resstring.h"
#include "orviko/model/seriesentry.h"
#include "platform/core/dostime.h"
#include "platform/gui/guiapp.h"

namespace {

namespace fs = std::filesystem;

struct FrameSize {
  int width{0};
  int height{0};
};

constexpr FrameSize kSizes[] = {{200, 150}, {640, 480}, {1024, 1024}};
constexpr int kFileCounts[] = {10, 100, 512, 5000};
// Frames a load decodes at most; older files are hard links to these, since only their
// names and dates matter to a load.
constexpr int kDistinctFrames = 100;
constexpr int kTextEvery = 10;

fs::path root;

std::string CellName(FrameSize size, int files) {
  return std::to_string(files) + "_files_" + std::to_string(size.width) + "x" +
         std::to_string(size.height);
}

std::string SeriesId(int sizeIndex, int countIndex) {
  return "S" + std::to_string(sizeIndex) + std::to_string(countIndex);
}

// --- The files -------------------------------------------------------------------------------

template <typename Pixel>
void WriteGif(const fs::path& path, FrameSize size, const std::vector<GifColorType>& colours,
              Pixel pixel) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EGifPutScreenDesc(gif, size.width, size.height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, size.width, size.height, false, nullptr);
  std::vector<GifPixelType> row(static_cast<std::size_t>(size.width));
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) row[x] = pixel(x, y);
    EGifPutLine(gif, row.data(), size.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
}

// Image k of a series (0 the oldest): one per 10 minutes from 1 January, as the service
// names them (month, day, hour and the tens of the minute).
std::string ImageName(int k) {
  const int minuteTens = k % 6;
  const int hour = (k / 6) % 24;
  const int day = 1 + (k / 144) % 28;
  const int month = 1 + k / (144 * 28);
  char name[32];
  std::snprintf(name, sizeof name, "R%02d%02d%02d%d.GIF", month, day, hour, minuteTens);
  return name;
}

// Radar frames: white where there is no data (the key colour), rain in 63 shades in a few
// drifting cells.
void WriteFrames(const fs::path& dir, FrameSize size) {
  std::vector<GifColorType> rain{{255, 255, 255}};
  for (int i = 1; i < 64; ++i)
    rain.push_back({static_cast<GifByteType>(4 * i), static_cast<GifByteType>(255 - 3 * i), 60});
  fs::create_directories(dir);
  for (int n = 0; n < kDistinctFrames; ++n) {
    WriteGif(dir / ("frame" + std::to_string(n) + ".gif"), size, rain, [&](int x, int y) {
      const int dx = (x + 3 * n) % (size.width / 2) - size.width / 4;
      const int dy = (y + n) % (size.height / 2) - size.height / 4;
      const int d2 = dx * dx + dy * dy;
      const int r = size.height / 5;
      return static_cast<GifPixelType>(d2 < r * r ? 1 + d2 % 63 : 0);
    });
  }
}

void WriteLayers(const fs::path& background, const fs::path& overlay, FrameSize size) {
  const std::vector<GifColorType> land{{40, 90, 200}, {60, 140, 60}, {120, 170, 90}, {200, 200, 160}};
  WriteGif(background, size, land, [](int x, int y) {
    return static_cast<GifPixelType>(((x / 40 + y / 30) % 3 == 0) ? 0 : 1 + (x * y) % 3);
  });
  const std::vector<GifColorType> lines{{255, 255, 255}, {0, 0, 0}};
  WriteGif(overlay, size, lines, [](int x, int y) {
    return static_cast<GifPixelType>(x % 64 == 0 || y % 48 == 0 || (x + y) % 97 == 0);
  });
}

// The files of one series: the newest kDistinctFrames are the distinct frames, every older
// one a link to one of them; all dated 15 February 2024.
void WriteSeriesDirectory(const fs::path& dir, const fs::path& frames, int files) {
  fs::create_directories(dir);
  for (int k = 0; k < files; ++k) {
    const int distinct = (k + kDistinctFrames - files % kDistinctFrames) % kDistinctFrames;
    const fs::path image = dir / ImageName(k);
    fs::create_hard_link(frames / ("frame" + std::to_string(distinct) + ".gif"), image);
    if (k % kTextEvery == 0) {
      fs::path text = image;
      std::ofstream(text.replace_extension(".TXT")) << "Tutka " << k << "\nToinen rivi\n";
    }
  }
}

void WriteAll() {
  fs::create_directories(root / "work" / "taustat");
  fs::create_directories(root / "work" / "edustat");
  std::ofstream ini(root / "windows" / "ORVIKO.INI");
  // The animation window starts on the smallest series, so that its first load finds frames.
  ini << "[Asetukset]\nAloitus=" << SeriesId(0, 0) << "\n[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\n";
  std::string sections;
  for (int s = 0; s < static_cast<int>(std::size(kSizes)); ++s) {
    const FrameSize size = kSizes[s];
    const fs::path frames = root / "frames" / std::to_string(s);
    WriteFrames(frames, size);
    const std::string background = "MAP" + std::to_string(s) + ".GIF";
    const std::string overlay = "OVER" + std::to_string(s) + ".GIF";
    WriteLayers(root / "work" / "taustat" / background, root / "work" / "edustat" / overlay, size);
    for (int c = 0; c < static_cast<int>(std::size(kFileCounts)); ++c) {
      const std::string id = SeriesId(s, c);
      WriteSeriesDirectory(root / "work" / "kuvat" / id, frames, kFileCounts[c]);
      sections += "[Sarja." + id + "]\nKuvaus=Tutka\nHakemisto=" + id + "\nPohja=" + background +
                  "\nPäällys=" + overlay + "\nVäri=1\n";
    }
    for (int n = 0; n < kDistinctFrames; ++n)
      platform::SetFileModificationTime((frames / ("frame" + std::to_string(n) + ".gif")).string(),
                                        1707998400);
  }
  ini << sections;
}

void SetUp() {
  root = benchmarks::EnterDisplayWorkspace("series-load-benchmark");
  WriteAll();
}

// --- The program's load ----------------------------------------------------------------------

// The animation window, telling when it has painted a frame of the series it holds.
class TimedAnimator : public ZEFAppAnimator {
 public:
  using ZEFAppAnimator::ZEFAppAnimator;
  bool painted{false};

 protected:
  void paintEvent(QPaintEvent* event) override {
    ZEFAppAnimator::paintEvent(event);
    const QSize needed = PictureSize() * Settings().size;
    if (Series() && !IsBusy() && width() >= needed.width() && height() >= needed.height())
      painted = true;
  }
};

// The main window's part in a load: playback commands, and the layout that gives the
// animation window the size its picture needs.
class Host : public QWidget, public AnimatorHost {
 public:
  Host() : animator(new TimedAnimator(this, *this, "", nullptr)) {}
  void Command(int id, int) override {
    if (id == 106) {
      animator->StopPlayback();
      animator->LastFrame();
    }
  }
  void PictureSizeNeeded(QSize size) override {
    resize(size);
    animator->resize(size);
  }
  void FrameShown() override {}
  int RunSelectSeriesDialog(SeriesEntry&, int) override { return 801; }

  TimedAnimator* animator;
};

Host& TheHost() {
  static Host* host = [] {
    auto* h = new Host;
    h->show();
    QCoreApplication::processEvents();
    return h;
  }();
  return *host;
}

void LoadUntilPainted(const std::string& id) {
  TimedAnimator& animator = *TheHost().animator;
  animator.painted = false;
  const SeriesEntry entry(id);
  animator.LoadSeries(&entry);
  while (!animator.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ProgramLoad(benchmark::State& state, std::string id, int expectedFrames) {
  LoadUntilPainted(id);  // the window takes the picture's size once
  for (auto _ : state) {
    LoadUntilPainted(id);
    if (TheHost().animator->Series()->Count() != expectedFrames) state.SkipWithError("frames missing");
  }
}

// --- The yardstick ---------------------------------------------------------------------------

struct KeptFrame {
  int width{0};
  int height{0};
  std::vector<GifPixelType> pixels;
  std::vector<GifColorType> colours;
};

bool DecodeGif(const std::string& path, KeptFrame& frame) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return false;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  bool decoded = false;
  while (!decoded && DGifGetRecordType(gif, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
    if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) != GIF_OK) break;
      frame.width = gif->SWidth;
      frame.height = gif->SHeight;
      frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
      const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
      if (map) frame.colours.assign(map->Colors, map->Colors + map->ColorCount);
      decoded = true;
      for (int y = 0; y < gif->Image.Height && decoded; ++y)
        decoded = DGifGetLine(gif, frame.pixels.data() + static_cast<std::size_t>(y) * frame.width,
                              gif->Image.Width) == GIF_OK;
    } else if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* extension = nullptr;
      if (DGifGetExtension(gif, &code, &extension) != GIF_OK) break;
      while (extension && DGifGetExtensionNext(gif, &extension) == GIF_OK) {
      }
    }
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

bool LooksLikeImageName(const char* name) {
  if (std::strlen(name) < 9 || !std::isalnum(static_cast<unsigned char>(name[0]))) return false;
  for (int i = 1; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return std::strcmp(name + 8, ".TXT") != 0;
}

void GiflibLoad(benchmark::State& state, std::string id, int sizeIndex, int expectedFrames) {
  const fs::path dir = root / "work" / "kuvat" / id;
  const std::string layers[] = {(root / "work" / "taustat" / ("MAP" + std::to_string(sizeIndex) + ".GIF")).string(),
                                (root / "work" / "edustat" / ("OVER" + std::to_string(sizeIndex) + ".GIF")).string()};
  std::vector<KeptFrame> kept;
  for (auto _ : state) {
    kept.clear();
    std::vector<std::string> names;
    if (DIR* listing = opendir(dir.c_str())) {
      while (const dirent* entry = readdir(listing))
        if (LooksLikeImageName(entry->d_name)) names.emplace_back(entry->d_name);
      closedir(listing);
    }
    // The names hold the times here, so name order is time order.
    std::sort(names.begin(), names.end());
    if (names.size() > kDistinctFrames) names.erase(names.begin(), names.end() - kDistinctFrames);
    for (const std::string& layer : layers) {
      kept.emplace_back();
      DecodeGif(layer, kept.back());
    }
    for (const std::string& name : names) {
      kept.emplace_back();
      if (!DecodeGif((dir / name).string(), kept.back())) state.SkipWithError("frame not decoded");
    }
    if (static_cast<int>(kept.size()) != expectedFrames + 2) state.SkipWithError("frames missing");
  }
}

// --- The listing ---------------------------------------------------------------------------

// A series directory listed as a load lists it: every image file with its date, the newest 512
// kept in time order; against reading the directory and the file dates alone.
void Listing(benchmark::State& state, std::string id) {
  const std::string dir = "kuvat/" + id;
  std::vector<ImageFileRecord> records;
  for (auto _ : state) ListImageFiles(dir, &records, IsImageFileName, kMaxImageFiles);
}

void DirectoryAndDates(benchmark::State& state, std::string id) {
  const fs::path dir = root / "work" / "kuvat" / id;
  for (auto _ : state) {
    std::vector<std::pair<std::string, time_t>> dated;
    if (DIR* listing = opendir(dir.c_str())) {
      while (const dirent* entry = readdir(listing)) {
        struct stat info {};
        if (LooksLikeImageName(entry->d_name) && fstatat(dirfd(listing), entry->d_name, &info, 0) == 0)
          dated.emplace_back(entry->d_name, info.st_mtime);
      }
      closedir(listing);
    }
    benchmark::DoNotOptimize(dated);
  }
}

// --- Summary ---------------------------------------------------------------------------------

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::vector<double>> times;
};

struct MinMedian {
  double min{0};
  double median{0};
};

MinMedian Summarise(std::vector<double> times) {
  if (times.empty()) return {};
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  SetUp();
  std::vector<std::pair<std::string, std::string>> cells;  // program, yardstick
  for (int s = 0; s < static_cast<int>(std::size(kSizes)); ++s) {
    for (int c = 0; c < static_cast<int>(std::size(kFileCounts)); ++c) {
      const int files = kFileCounts[c];
      const int frames = std::min(files, FrameSeries::kMaxFrames);
      const std::string cell = CellName(kSizes[s], files);
      const int repetitions = 5;
      benchmark::RegisterBenchmark(("load/" + cell).c_str(), ProgramLoad, SeriesId(s, c), frames)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(repetitions)
          ->ReportAggregatesOnly(false);
      benchmark::RegisterBenchmark(("giflib/" + cell).c_str(), GiflibLoad, SeriesId(s, c), s, frames)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(repetitions)
          ->ReportAggregatesOnly(false);
      cells.emplace_back("load/" + cell, "giflib/" + cell);
    }
  }
  const std::string largest = SeriesId(0, static_cast<int>(std::size(kFileCounts)) - 1);
  benchmark::RegisterBenchmark("listing/5000_files", Listing, largest)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(false);
  benchmark::RegisterBenchmark("readdir_and_stat/5000_files", DirectoryAndDates, largest)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(false);
  cells.emplace_back("listing/5000_files", "readdir_and_stat/5000_files");
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-32s %21s %21s %15s\n", "(ms: min / median)", "program", "yardstick", "ratio");
  for (const auto& [program, yardstick] : cells) {
    if (!reporter.times.count(program) || !reporter.times.count(yardstick)) continue;
    const MinMedian a = Summarise(reporter.times[program]);
    const MinMedian b = Summarise(reporter.times[yardstick]);
    std::printf("%-32s %9.2f / %9.2f %9.2f / %9.2f %6.2f / %6.2f\n", program.c_str(), a.min,
                a.median, b.min, b.median, a.min / b.min, a.median / b.median);
  }
  benchmark::Shutdown();
  std::error_code ignored;
  fs::current_path("/", ignored);
  fs::remove_all(root, ignored);
}
