// Image display against its yardsticks, side by side in one run, each repeated (min and
// median in the summary):
// - the layer merges of 100 frames of 640 x 480 (a background and an overlay) against decoding
//   the same 100 files through GIFPIX alone: once with one colour table for all frames, as a
//   series from one source has, and once with a table of its own for every frame, which makes
//   each frame translate the layers anew;
// - loading the series with and without its layers;
// - drawing one frame at zoom factor 8 and window size 2 (80 x 60 picture pixels onto
//   1280 x 960 window pixels) against QPainter::drawImage of the same nearest-neighbour
//   enlargement from an RGB32 source (an indexed source would measure Qt's conversion, which
//   it runs on worker threads);
// - playback with an interval of 0 offscreen: frames a second and the share of one core used.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/displayworkspace.h"
#include "orviko/animation/animationpicture.h"
#include "orviko/animation/animator.h"
#include "orviko/animation/animatorhost.h"
#include "orviko/animation/displaymethod.h"
#include "orviko/frames/frameseries.h"
#include "orviko/frames/layermerge.h"
#include "orviko/frames/seriesload.h"
#include "orviko/model/resstring.h"
#include "orviko/model/seriesentry.h"
#include "platform/core/globalmem.h"
#include "platform/core/modules.h"
#include "platform/gui/guiapp.h"

namespace {

namespace fs = std::filesystem;

// File names built from the frame number hold it as base 60 in two digits each, and LoadSeries
// demands exactly this count.
constexpr int kFrames = 100;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// An odd count, so the median in the summary is the true middle run. The playback benchmarks ask
// for 3 repetitions of their own.
constexpr int kRepetitions = 5;

// Set once by SetUp, read by the writers and benchmarks below, and deleted as a whole tree at the
// end of main.
fs::path root;

using PixelFunction = std::function<GifPixelType(int x, int y)>;

// `pixel` is asked for each point row by row and must return an index into `colours`. The number
// of colours must be a power of two, as giflib makes no colour map otherwise; the callers pass 64,
// 4 and 2. The image gets no local table and so uses the screen's. giflib keeps its own copy of
// the map, which is why this one is freed here.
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
// a few drifting cells; a map of land and sea under it, coastlines and a grid over it. With
// `ownTables` every frame has a table of its own: its shades in another order and tinted
// otherwise, so that the layers' colours find their nearest at other places in every frame.
void WriteFrames(const fs::path& images, bool ownTables) {
  fs::create_directories(images);
  for (int n = 0; n < kFrames; ++n) {
    // Frame 70 of the series with own tables rotates by 6: white moves to index 6 and shade 60 to
    // index 2. The pixel function below adds the same rotation, so the picture shows the same
    // shapes either way and the tables alone differ.
    const int rotation = ownTables ? n % 64 : 0;
    std::vector<GifColorType> rain(64);
    for (int i = 0; i < 64; ++i) {
      // Red rises to 252 and green falls to 66 over the 63 shades. With own tables blue is 60 +
      // 2n, which reaches 254 at frame 97; frames 98 and 99 wrap to 0 and 2, values that no other
      // frame has.
      const GifColorType shade = i == 0 ? GifColorType{255, 255, 255}
                                        : GifColorType{static_cast<GifByteType>(4 * i), static_cast<GifByteType>(255 - 3 * i),
                                                       static_cast<GifByteType>(ownTables ? 60 + 2 * n : 60)};
      rain[(i + rotation) % 64] = shade;
    }
    char name[16];
    std::snprintf(name, sizeof name, "R901%02d%02d.GIF", n / 60, n % 60);
    WriteGif(images / name, rain, [n, rotation](int x, int y) -> GifPixelType {
      // The cells repeat every 320 x 240 pixels, four to a picture, and move 3 pixels left and 1
      // up with each frame. Inside a radius of 100 the shade runs from 1 to 63 in rings: the
      // centre gives 1, d2 = 62 gives 63 and d2 = 63 gives 1 again. Outside it is shade 0, the
      // white that a background shows through.
      const int dx = (x + 3 * n) % 320 - 160;
      const int dy = (y + n) % 240 - 120;
      const int d2 = dx * dx + dy * dy;
      const int shade = d2 < 100 * 100 ? 1 + d2 % 63 : 0;
      return static_cast<GifPixelType>((shade + rotation) % 64);
    });
  }
}

// R is the directory of the configured series RAD and the one with layer files. T is read directly
// by the merge benchmark, which puts R's layers on it.
void WriteSeries() {
  WriteFrames(root / "work" / "kuvat" / "R", false);
  WriteFrames(root / "work" / "kuvat" / "T", true);
  // Land and sea near shades of the rain, so that their nearest frame colours are the frames' own.
  const std::vector<GifColorType> land{
      {40, 226, 70}, {100, 180, 110}, {160, 136, 150}, {220, 90, 200}};
  fs::create_directories(root / "work" / "taustat" / "R");
  // Blocks of 40 x 30 pixels on every third diagonal have colour 0; the others mix colours 1 to 3
  // pixel by pixel, so x = 41, y = 1 gives 1 + 41 % 3 = 3.
  WriteGif(root / "work" / "taustat" / "R" / "MAP.GIF", land, [](int x, int y) -> GifPixelType {
    return static_cast<GifPixelType>(((x / 40 + y / 30) % 3 == 0) ? 0 : 1 + (x * y) % 3);
  });
  const std::vector<GifColorType> lines{{255, 255, 255}, {0, 0, 0}};
  fs::create_directories(root / "work" / "edustat" / "R");
  // The condition becomes the index: 1 (black) on the lines, 0 (white, the key colour) everywhere
  // else.
  WriteGif(root / "work" / "edustat" / "R" / "OVER.GIF", lines, [](int x, int y) -> GifPixelType {
    return static_cast<GifPixelType>(x % 64 == 0 || y % 48 == 0 || (x + y) % 97 == 0);
  });
}

// Replaces the whole ORVIKO.INI. The additional lines land in [Sarja.RAD] because that section
// comes last, so nothing may be written after it. The stream is a temporary and closes before the
// function returns, so a SeriesEntry built afterwards finds the complete file.
void WriteSettings(const std::string& seriesSettings) {
  std::ofstream(root / "windows" / "ORVIKO.INI")
      << "[Asetukset]\nAloitus=RAD\n"
         "[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\nLkm=1\nSarja1=RAD\n"
         "[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\nTaustat=R\nVäri=1\n"
      << seriesSettings;
}

const char* kLayers = "Pohja=MAP.GIF\nPäällys=OVER.GIF\n";

void SetUp() {
  root = benchmarks::EnterDisplayWorkspace("display-benchmark");
  WriteSeries();
}

// The library is not released here, so the entry point can be called for the rest of the run.
ReadImageFileProc GifReader() {
  return reinterpret_cast<ReadImageFileProc>(GetProcAddress(LoadLibrary("GIFPIX.DLL"), kReadImageFileEntry));
}

std::vector<std::string> FramePaths(const char* letter) {
  std::vector<std::string> paths;
  // Directory order is unspecified. Sorting by name restores frame order, since frame 59 is
  // R9010059.GIF and frame 60 is R9010100.GIF.
  for (const auto& entry : fs::directory_iterator(root / "work" / "kuvat" / letter))
    paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// --- Decoding and merging ------------------------------------------------------------------

void DecodeOnly(benchmark::State& state) {
  // The reader and the paths are fetched before the loop, so the time covers decoding and freeing
  // the blocks.
  const ReadImageFileProc read = GifReader();
  const std::vector<std::string> paths = FramePaths("R");
  for (auto _ : state)
    for (const std::string& path : paths) GlobalFree(read(path.c_str()));
}

// A decoded image block and a copy that the merges work on.
struct DecodedFrame {
  // Plain handles without a destructor: copies of the struct share them, and Merges frees both at
  // its end.
  HGLOBAL pristine{nullptr};
  HGLOBAL work{nullptr};
  DibView View(HGLOBAL block) const { return DibView::Of(GlobalLock(block), GlobalSize(block)); }
};

std::vector<DecodedFrame> DecodeAll(const char* letter) {
  const ReadImageFileProc read = GifReader();
  std::vector<DecodedFrame> frames;
  for (const std::string& path : FramePaths(letter)) {
    DecodedFrame frame;
    frame.pristine = read(path.c_str());
    // Allocated at the size of the decoded block but not filled; Merges copies the pixels in
    // before each pass.
    frame.work = GlobalAlloc(GMEM_MOVEABLE, GlobalSize(frame.pristine));
    frames.push_back(frame);
  }
  return frames;
}

// What a load does to each decoded frame: the standard colours, the background under the
// key-coloured pixels and the overlay over it, each layer translated into the frame's colours
// (kept while the frames share their table).
void Merges(benchmark::State& state, const char* letter) {
  const ReadImageFileProc read = GifReader();
  HGLOBAL background = read((root / "work" / "taustat" / "R" / "MAP.GIF").c_str());
  HGLOBAL overlay = read((root / "work" / "edustat" / "R" / "OVER.GIF").c_str());
  const DibView backgroundView = DibView::Of(GlobalLock(background), GlobalSize(background));
  const DibView overlayView = DibView::Of(GlobalLock(overlay), GlobalSize(overlay));
  std::vector<DecodedFrame> frames = DecodeAll(letter);
  // The key colour: index 0 of the unrotated rain table, and the background of the overlay's
  // lines.
  const RGBQUAD white{255, 255, 255, 0};
  // Declared outside the loop so that a translation can carry over from one frame to the next,
  // which is what separates the one-table figure from the own-tables one.
  LayerMapping backgroundMapping;
  LayerMapping overlayMapping;
  for (auto _ : state) {
    // The merges write into the frame itself, so a second pass would find its key-coloured pixels
    // already covered. Each pass starts from the decoded state, and the copying stays out of the
    // measured time.
    state.PauseTiming();
    for (DecodedFrame& frame : frames)
      std::memcpy(GlobalLock(frame.work), GlobalLock(frame.pristine), GlobalSize(frame.pristine));
    state.ResumeTiming();
    for (DecodedFrame& frame : frames) {
      const DibView view = frame.View(frame.work);
      // The standard colours go in first because Prepare is given the frame's table as the merges
      // will then use it. The overlay comes after the background, or the background could cover
      // white pixels of it.
      AddStandardColours(view);
      backgroundMapping.Prepare(backgroundView, view, white);
      MergeBackground(view, backgroundMapping, white);
      overlayMapping.Prepare(overlayView, view, white);
      MergeOverlay(view, overlayMapping);
    }
  }
  for (DecodedFrame& frame : frames) {
    GlobalFree(frame.pristine);
    GlobalFree(frame.work);
  }
  GlobalFree(background);
  GlobalFree(overlay);
}

// A load without a window that tells nothing: every file of the benchmarks decodes.
class SilentLoad : public SeriesLoadListener {
 public:
  void LoadProgress(const char*) override {}
  // Declines deletion, so a failed read cannot remove files that later benchmarks need.
  bool AskToDeleteDamaged(const char*, const char*, int) override { return false; }
  void LoadFailed(const Report&) override {}
};

// The settings must be written before the entry is built from them. Both happen outside the loop,
// so the figure covers building the FrameSeries and destroying it again, not the construction of
// the entry.
void LoadSeries(benchmark::State& state, const char* layers) {
  WriteSettings(layers);
  const SeriesEntry entry("RAD");
  const bool abort = false;
  SilentLoad silent;
  for (auto _ : state) {
    FrameSeries series(entry, "Tutka", abort, silent);
    // SilentLoad swallows failures, so the count is what reveals a load that came up short.
    if (series.Count() != kFrames) state.SkipWithError("frames missing");
  }
}

// --- Drawing -------------------------------------------------------------------------------

constexpr QSize kWindow{2 * kWidth, 2 * kHeight};

struct ZoomedFrame {
  // Held by pointer, so the entry and the series keep their addresses when the struct is returned
  // from the lambda. Members are destroyed in reverse order, the series before the entry it was
  // built from.
  std::unique_ptr<SeriesEntry> entry;
  std::unique_ptr<FrameSeries> series;
  AnimationPicture picture;
  QImage rgb;  // the frame in its colours
  QRect visible;
};

// Built on the first call and then shared, so both drawing benchmarks enlarge the same part of the
// same frame. They call it before their loops, which keeps the load out of the times.
ZoomedFrame& Zoomed() {
  static ZoomedFrame zoomed = [] {
    ZoomedFrame z;
    WriteSettings(kLayers);
    z.entry = std::make_unique<SeriesEntry>("RAD");
    const bool abort = false;
    SilentLoad silent;
    z.series = std::make_unique<FrameSeries>(*z.entry, "Tutka", abort, silent);
    ReadDisplayMethod();
    // 320, 240 is the middle of the picture. Factor 8 leaves 640 / 8 = 80 by 480 / 8 = 60 picture
    // pixels visible, and this rectangle is what QPainter gets as its source too.
    z.picture.Prepare(z.series->Size(), 8, 320, 240);
    z.visible = ToQRect(z.picture.Zoom().Top());
    z.rgb = z.series->Frame(1)->Part({0, 0, kWidth - 1, kHeight - 1});
    return z;
  }();
  return zoomed;
}

void DrawZoomed(benchmark::State& state) {
  ZoomedFrame& z = Zoomed();
  QImage window(kWindow, QImage::Format_RGB32);
  for (auto _ : state) {
    // The painter is made anew in each iteration, as in QtDrawImage, so its cost weighs on both
    // sides of the ratio.
    QPainter painter(&window);
    z.picture.Draw(painter, *z.series, 1, 2, kWindow);
  }
}

void QtDrawImage(benchmark::State& state) {
  ZoomedFrame& z = Zoomed();
  QImage window(kWindow, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&window);
    // No smooth transformation hint is set, so QPainter picks nearest neighbours, the same work as
    // the zoomed draw.
    painter.drawImage(QRect(QPoint(0, 0), kWindow), z.rgb, z.visible);
  }
}

// --- Playback ------------------------------------------------------------------------------

class CountingHost : public QWidget, public AnimatorHost {
 public:
  // The base classes are complete before this member is initialised, so the host can be handed
  // over as parent and as AnimatorHost. As a child widget the animator is deleted with the host.
  CountingHost() : animator(new ZEFAppAnimator(this, *this, "RAD", nullptr)) {}
  void Command(int id, int) override {
    // Playback is stopped before it is started forwards; other commands are ignored.
    if (id == 105) {
      animator->StopPlayback();
      animator->StartPlayback(ZEFAppAnimator::kForwards);
    }
  }
  // There is no layout here, so the animator and the window around it are both resized by hand.
  void PictureSizeNeeded(QSize size) override {
    animator->resize(size);
    resize(size);
  }
  void FrameShown() override { ++shown; }
  // Answers at once without opening a dialog, which would hold up an unattended run.
  int RunSelectSeriesDialog(SeriesEntry&, int) override { return 801; }

  ZEFAppAnimator* animator;
  long shown{0};
};

// User plus system time of the whole process with all its threads, so the share of a core derived
// from it can exceed 100 %.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void PlayFrames(benchmark::State& state, const char* view) {
  // Auto=1 has to be there: the loop below ends when playback has begun by itself. Waiting for
  // that keeps the loading out of the figures.
  WriteSettings(std::string(kLayers) + "Auto=1\nViive=0\n" + view);
  CountingHost host;
  host.show();
  while (host.animator->PlaybackDirection() == 0) QCoreApplication::processEvents();
  for (auto _ : state) {
    host.shown = 0;
    const double processorBefore = ProcessorSeconds();
    QElapsedTimer clock;
    // The wait blocks between events instead of polling, since polling would count as processor
    // time. It can end a little after 3000 ms, so the rates are divided by the time really
    // elapsed: 150 frames in 3.016 s are 49.7 frames/s, and 0.6 s of processor time is 19.9 %.
    clock.start();
    while (clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = clock.elapsed() / 1000.0;
    state.SetIterationTime(seconds);
    state.counters["frames_per_second"] = host.shown / seconds;
    state.counters["core_percent"] = 100 * (ProcessorSeconds() - processorBefore) / seconds;
  }
}

// --- Summary -------------------------------------------------------------------------------

struct MinMedian {
  double min{0};
  double median{0};
};

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Takes the single repetitions and passes over the library's own aggregates, which would
  // otherwise enter the minimum and median as if they were runs. The benchmarks must therefore be
  // registered with ReportAggregatesOnly(false). The key is the bare registered name, without
  // suffixes such as the repetition count.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
      for (const auto& [name, counter] : run.counters) counters[run.run_name.function_name + "/" + name].push_back(counter);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  MinMedian Time(const std::string& name) const { return Summarise(times, name); }
  MinMedian Counter(const std::string& name) const { return Summarise(counters, name); }

 private:
  // A benchmark that the filter left out yields zeros. The median is the element at size / 2: the
  // third of 5 values, the second of 3, and the upper middle one for an even count.
  static MinMedian Summarise(const std::map<std::string, std::vector<double>>& all, const std::string& name) {
    const auto found = all.find(name);
    if (found == all.end() || found->second.empty()) return {};
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2]};
  }
  std::map<std::string, std::vector<double>> times;
  std::map<std::string, std::vector<double>> counters;
};

// `unit` is merely printed; it must match the unit the benchmark was registered with, as the times
// arrive already converted.
void PrintTime(const SummaryReporter& r, const char* label, const std::string& name, const char* unit) {
  const MinMedian t = r.Time(name);
  std::printf("%-44s %9.3f / %9.3f %s\n", label, t.min, t.median, unit);
}

// Divides minimum by minimum and median by median, not run by run: 12 / 15 against 10 / 12 prints
// 1.200 / 1.250. Both benchmarks need the same unit. A missing yardstick prints 0 instead of
// dividing by zero.
void PrintRatio(const SummaryReporter& r, const char* label, const std::string& a, const std::string& b) {
  const MinMedian x = r.Time(a), y = r.Time(b);
  std::printf("%-44s %9.3f / %9.3f\n", label, y.min > 0 ? x.min / y.min : 0.0, y.median > 0 ? x.median / y.median : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, which chooses its platform plugin then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  SetUp();
  auto repeated = [](benchmark::internal::Benchmark* b, benchmark::TimeUnit unit) {
    b->Unit(unit)->Repetitions(kRepetitions)->ReportAggregatesOnly(false);
  };
  repeated(benchmark::RegisterBenchmark("decode_100_gifs", DecodeOnly), benchmark::kMillisecond);
  repeated(benchmark::RegisterBenchmark("merges_one_table", Merges, "R"), benchmark::kMillisecond);
  repeated(benchmark::RegisterBenchmark("merges_own_tables", Merges, "T"), benchmark::kMillisecond);
  repeated(benchmark::RegisterBenchmark("load_series_without_layers", LoadSeries, ""), benchmark::kMillisecond);
  repeated(benchmark::RegisterBenchmark("load_series_with_layers", LoadSeries, kLayers), benchmark::kMillisecond);
  repeated(benchmark::RegisterBenchmark("draw_zoom8_size2", DrawZoomed), benchmark::kMicrosecond);
  repeated(benchmark::RegisterBenchmark("qt_drawimage_rgb32", QtDrawImage), benchmark::kMicrosecond);
  // One iteration is one stretch of about 3 s that PlayFrames times itself and reports through
  // SetIterationTime, hence manual time and a fixed iteration count.
  for (const auto& [name, view] : {std::pair{"playback_640x480", ""}, std::pair{"playback_zoom8_size2", "Zoom=8\nKoko=2\n"}})
    benchmark::RegisterBenchmark(name, PlayFrames, view)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false)
        ->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  // Passed in place of the default console reporter; it still prints the usual table through its
  // base class while collecting values for the summary.
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-44s %9s / %9s\n", "(min / median)", "min", "median");
  PrintTime(reporter, "decoding 100 GIFs of 640 x 480", "decode_100_gifs", "ms");
  PrintTime(reporter, "merges, one colour table", "merges_one_table", "ms");
  PrintTime(reporter, "merges, a table per frame", "merges_own_tables", "ms");
  PrintRatio(reporter, "merges, one table / decoding", "merges_one_table", "decode_100_gifs");
  PrintRatio(reporter, "merges, a table per frame / decoding", "merges_own_tables", "decode_100_gifs");
  PrintTime(reporter, "load with layers", "load_series_with_layers", "ms");
  PrintTime(reporter, "load without layers", "load_series_without_layers", "ms");
  PrintRatio(reporter, "load with layers / decoding", "load_series_with_layers", "decode_100_gifs");
  PrintTime(reporter, "zoomed draw", "draw_zoom8_size2", "us");
  PrintTime(reporter, "QPainter::drawImage, RGB32 source", "qt_drawimage_rgb32", "us");
  PrintRatio(reporter, "zoomed draw / QPainter RGB32 (at most 1.2)", "draw_zoom8_size2", "qt_drawimage_rgb32");
  for (const char* name : {"playback_640x480", "playback_zoom8_size2"}) {
    // For frames a second the minimum is the slowest run, whereas for the times above it is the
    // fastest.
    const MinMedian fps = reporter.Counter(std::string(name) + "/frames_per_second");
    const MinMedian core = reporter.Counter(std::string(name) + "/core_percent");
    std::printf("%-44s %9.1f / %9.1f frames/s, %5.1f / %5.1f %% of a core\n", name, fps.min, fps.median, core.min,
                core.median);
  }
  benchmark::Shutdown();
  std::error_code ignored;
  // Steps out of the workspace before deleting it. The error codes keep a failed clean-up from
  // throwing after the results are printed.
  fs::current_path("/", ignored);
  fs::remove_all(root, ignored);
}
