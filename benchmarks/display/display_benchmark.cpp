// Image display against its yardsticks, side by side in one run:
// - loading a series of 100 GIF frames of 640 x 480 with a background and an overlay layer,
//   against decoding the same 100 files through GIFPIX alone: the merges may add at most 20 %;
// - drawing one frame at zoom factor 8 and window size 2 (80 x 60 picture pixels onto
//   1280 x 960 window pixels) against QPainter::drawImage of the same nearest-neighbour
//   enlargement: at most 1.2 times as long;
// - playback with an interval of 0 offscreen, in frames per second.
// The summary at the end gives the ratios.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orviko/core/memorypool.h"
#include "orviko/core/processvalues.h"
#include "orviko/core/resstring.h"
#include "orviko/core/seriesentry.h"
#include "orviko/display/animationpicture.h"
#include "orviko/display/animator.h"
#include "orviko/display/animatorhost.h"
#include "orviko/display/displaymethod.h"
#include "orviko/display/frameseries.h"
#include "platform/core/globalmem.h"
#include "platform/core/modules.h"
#include "platform/gui/guiapp.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 100;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

fs::path root;

using PixelFunction = std::function<GifPixelType(int x, int y)>;

void WriteGif(const fs::path& path, const std::vector<GifColorType>& colours,
              const PixelFunction& pixel) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
  std::vector<GifPixelType> row(kWidth);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) row[x] = pixel(x, y);
    EGifPutLine(gif, row.data(), kWidth);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
}

// Radar frames: white where there is no data (the series' key colour), rain in 63 shades in
// a few drifting cells; a map of land and sea under it, coastlines and a grid over it.
void WriteSeries() {
  std::vector<GifColorType> rain{{255, 255, 255}};
  for (int i = 1; i < 64; ++i)
    rain.push_back({static_cast<GifByteType>(4 * i), static_cast<GifByteType>(255 - 3 * i), 60});
  const fs::path images = root / "work" / "kuvat" / "R";
  fs::create_directories(images);
  for (int n = 0; n < kFrames; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "R901%02d%02d.GIF", n / 60, n % 60);
    WriteGif(images / name, rain, [n](int x, int y) -> GifPixelType {
      const int dx = (x + 3 * n) % 320 - 160;
      const int dy = (y + n) % 240 - 120;
      const int d2 = dx * dx + dy * dy;
      return d2 < 100 * 100 ? static_cast<GifPixelType>(1 + d2 % 63) : 0;
    });
  }
  const std::vector<GifColorType> land{
      {40, 90, 200}, {60, 140, 60}, {120, 170, 90}, {200, 200, 160}};
  fs::create_directories(root / "work" / "taustat" / "R");
  WriteGif(root / "work" / "taustat" / "R" / "MAP.GIF", land, [](int x, int y) -> GifPixelType {
    return static_cast<GifPixelType>(((x / 40 + y / 30) % 3 == 0) ? 0 : 1 + (x * y) % 3);
  });
  const std::vector<GifColorType> lines{{255, 255, 255}, {0, 0, 0}};
  fs::create_directories(root / "work" / "edustat" / "R");
  WriteGif(root / "work" / "edustat" / "R" / "OVER.GIF", lines, [](int x, int y) -> GifPixelType {
    return static_cast<GifPixelType>(x % 64 == 0 || y % 48 == 0 || (x + y) % 97 == 0);
  });
}

void WriteSettings(const std::string& seriesSettings) {
  std::ofstream(root / "windows" / "ORVIKO.INI")
      << "[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\nLkm=1\nSarja1=RAD\n"
         "[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\nTaustat=R\nVäri=1\n"
      << seriesSettings;
}

const char* kLayers = "Pohja=MAP.GIF\nPäällys=OVER.GIF\n";

void SetUp() {
  char pattern[] = "/tmp/pilvikko-display-benchmark-XXXXXX";
  root = mkdtemp(pattern);
  fs::create_directories(root / "windows");
  fs::create_directories(root / "work");
  fs::current_path(root / "work");
  setenv("PILVIKKO_WINDIR", (root / "windows").c_str(), 1);
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_BENCHMARKS, 1);
  setenv("TZ", "EET-2", 1);
  SetStringLibrary(LoadStringLibrary(kLocaleLetter));
  ReserveSafetyPool();
  platform::InstallQtDispatchHook();
  WriteSeries();
}

// --- Loading -------------------------------------------------------------------------------

void DecodeOnly(benchmark::State& state) {
  const auto read = reinterpret_cast<ReadImageFileProc>(
      GetProcAddress(LoadLibrary("GIFPIX.DLL"), kReadImageFileEntry));
  std::vector<std::string> paths;
  for (const auto& entry : fs::directory_iterator(root / "work" / "kuvat" / "R"))
    paths.push_back(entry.path().string());
  for (auto _ : state)
    for (const std::string& path : paths) GlobalFree(read(path.c_str()));
}

void LoadSeries(benchmark::State& state, const char* layers) {
  WriteSettings(layers);
  const SeriesEntry entry("RAD");
  const bool abort = false;
  for (auto _ : state) {
    FrameSeries series(entry, "Tutka", abort, nullptr);
    if (series.Count() != kFrames) state.SkipWithError("frames missing");
  }
}

// --- Drawing -------------------------------------------------------------------------------

constexpr QSize kWindow{2 * kWidth, 2 * kHeight};

struct ZoomedFrame {
  std::unique_ptr<SeriesEntry> entry;
  std::unique_ptr<FrameSeries> series;
  AnimationPicture picture;
  QImage indexed;  // the frame as an indexed QImage with its colour table
  QRect visible;
};

ZoomedFrame& Zoomed() {
  static ZoomedFrame zoomed = [] {
    ZoomedFrame z;
    WriteSettings(kLayers);
    z.entry = std::make_unique<SeriesEntry>("RAD");
    const bool abort = false;
    z.series = std::make_unique<FrameSeries>(*z.entry, "Tutka", abort, nullptr);
    ReadDisplayMethod();
    z.picture.Prepare(z.series->Size(), 8, 320, 240);
    z.visible = ToQRect(z.picture.Zoom().Top());
    const DibView& view = z.series->Frame(1)->View();
    z.indexed = QImage(kWidth, kHeight, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int k = 0; k < 256; ++k)
      table.push_back(
          qRgb(view.colours[k].rgbRed, view.colours[k].rgbGreen, view.colours[k].rgbBlue));
    z.indexed.setColorTable(table);
    for (int y = 0; y < kHeight; ++y) std::memcpy(z.indexed.scanLine(y), view.Row(y), kWidth);
    return z;
  }();
  return zoomed;
}

void DrawZoomed(benchmark::State& state) {
  ZoomedFrame& z = Zoomed();
  QImage window(kWindow, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&window);
    z.picture.Draw(painter, *z.series, 1, 2, kWindow);
  }
}

void QtDrawImage(benchmark::State& state, QImage::Format sourceFormat) {
  ZoomedFrame& z = Zoomed();
  const QImage source = z.indexed.convertToFormat(sourceFormat);
  QImage window(kWindow, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&window);
    painter.drawImage(QRect(QPoint(0, 0), kWindow), source, z.visible);
  }
}

// --- Playback ------------------------------------------------------------------------------

class CountingHost : public QWidget, public AnimatorHost {
 public:
  CountingHost() : animator(new ZEFAppAnimator(this, *this, "RAD", nullptr)) {}
  void Command(int id, int) override {
    if (id == 105) {
      animator->StopPlayback();
      animator->StartPlayback(ZEFAppAnimator::kForwards);
    }
  }
  void PictureSizeNeeded(QSize size) override {
    animator->resize(size);
    resize(size);
  }
  void FrameShown() override { ++shown; }
  int RunSelectSeriesDialog(SeriesEntry&, int) override { return 801; }

  ZEFAppAnimator* animator;
  long shown{0};
};

void Playback(benchmark::State& state, const char* view) {
  WriteSettings(std::string(kLayers) + "Auto=1\nViive=0\n" + view);
  CountingHost host;
  host.show();
  while (host.animator->PlaybackDirection() == 0) QCoreApplication::processEvents();
  for (auto _ : state) {
    host.shown = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) QCoreApplication::processEvents();
    state.SetIterationTime(clock.elapsed() / 1000.0);
    state.counters["frames_per_second"] = host.shown * 1000.0 / clock.elapsed();
  }
}

// --- Summary -------------------------------------------------------------------------------

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

double Time(const SummaryReporter& r, const std::string& name) {
  const auto found = r.times.find(name);
  return found == r.times.end() ? 0.0 : found->second;
}

double Ratio(const SummaryReporter& r, const std::string& a, const std::string& b) {
  const double below = Time(r, b);
  return below > 0 ? Time(r, a) / below : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  SetUp();
  benchmark::RegisterBenchmark("decode_100_gifs", DecodeOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load_series_without_layers", LoadSeries, "")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load_series_with_layers", LoadSeries, kLayers)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("draw_zoom8_size2", DrawZoomed)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("qt_drawimage_indexed8", QtDrawImage, QImage::Format_Indexed8)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("qt_drawimage_rgb32", QtDrawImage, QImage::Format_RGB32)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("playback_640x480", Playback, "")
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("playback_zoom8_size2", Playback, "Zoom=8\nKoko=2\n")
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Both loads keep their 100 frames in memory, which decoding alone does not; the merges are
  // what the layers add to a load.
  const double decoding = Time(reporter, "decode_100_gifs");
  const double merges =
      Time(reporter, "load_series_with_layers") - Time(reporter, "load_series_without_layers");
  std::printf("\nmerges / decoding alone:              %.3f (at most 0.2)\n",
              decoding > 0 ? merges / decoding : 0.0);
  std::printf("load with layers / decoding alone:    %.3f\n",
              Ratio(reporter, "load_series_with_layers", "decode_100_gifs"));
  std::printf("zoomed draw / QPainter indexed:      %.3f (at most 1.2)\n",
              Ratio(reporter, "draw_zoom8_size2", "qt_drawimage_indexed8"));
  std::printf("zoomed draw / QPainter RGB32:        %.3f\n",
              Ratio(reporter, "draw_zoom8_size2", "qt_drawimage_rgb32"));
  benchmark::Shutdown();
  std::error_code ignored;
  fs::current_path("/", ignored);
  fs::remove_all(root, ignored);
}
