// How long filing and retention take, and what a filing pass costs the windows: a pass over
// 1000 arrived files (half named by product letter and time code, half wrapped), the pieces
// of it one by one (the retention listing of the target, the move, the unwrapped file's write,
// the rewrite of ViimeinenTiedosto) beside bare rename and unlink calls on the same disk, a
// retention pass over 50 series of 512 images, retention trimming a directory of 4000 images
// (every tenth with its text) to 500 beside bare unlinks of the same files, and the longest time the
// window loop waits while a pass runs.
//
//   fetch_benchmark [--benchmark_filter=...]   (the data is built in a temporary folder)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "orviko/fetch/filing.h"
#include "orviko/fetch/imagestore.h"
#include "orviko/fetch/retention.h"
#include "orviko/model/imagelist.h"
#include "orviko/model/resstring.h"
#include "orviko/widgets/arrivalnotice.h"
#include "platform/core/dostime.h"
#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/gui/guiapp.h"

namespace {

namespace fs = std::filesystem;

constexpr int kArrivals = 1000;
constexpr int kImagesHeld = 100;  // in each of the two filing targets before a pass
constexpr int kRetentionSeries = 50;
constexpr int kRetentionImages = kMaxImageFiles;
constexpr std::size_t kFileSize = 4096;
constexpr int kTrimImages = 4000;
constexpr int kTrimKept = 500;

// "R" + MMDDHHM for step i of ten minutes from 1 December at midnight: distinct up to 4000.
std::string imageName(char letter, int i) {
  const int minutes = 10 * i;
  char name[16];
  std::snprintf(name, sizeof name, "%c12%02d%02d%d.GIF", letter, 1 + minutes / 1440, minutes / 60 % 24,
                minutes % 60 / 10);
  return name;
}

std::time_t december(int i) {
  std::tm t{};
  t.tm_year = 125;
  t.tm_mon = 11;
  t.tm_mday = 1;
  return platform::MakeTimeNoDst(t) + 600 * i;
}

void writeFile(const fs::path& path, const std::string& bytes, std::time_t time) {
  std::ofstream(path, std::ios::binary) << bytes;
  platform::SetFileModificationTime(path.string(), time);
}

std::string textName(const std::string& imageName) { return fs::path(imageName).replace_extension(".TXT").string(); }

std::string wrapped(const std::string& name, const std::string& content) {
  return "KZ_KUVA\r\npalvelu\r\n" + name + "\r\n" + content;
}

class Store {
 public:
  Store() {
    char pattern[] = "/tmp/pilvikko-fetchbench-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "windows");
    setenv("PILVIKKO_WINDIR", (root_ / "windows").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    setenv("TZ", "EET-2", 1);
    tzset();
    fs::current_path(root_);
  }
  ~Store() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path root() const { return root_; }

  // Two series, R and S, retention by age (nothing is old enough) with the cap of 500, and
  // `others` series more in the catalogue, whose sections make ORVIKO.INI as large as a
  // real installation's.
  void filingStore(int others = 0) const {
    std::string ini = "[Asetukset]\nPoistaVanhat=1\n[Tietoliikenne]\nHakemisto=SIIRTO\n[Sarjat]\nKuvat=KUVAT\nLkm=" +
                      std::to_string(2 + others) + "\nSarja1=RAD\nSarja2=SAT\n";
    for (int n = 1; n <= others; ++n) ini += "Sarja" + std::to_string(2 + n) + "=USER" + std::to_string(n) + "\n";
    ini += "[Sarja.RAD]\nHakemisto=R\n[Sarja.SAT]\nHakemisto=S\n[Hakemisto.R]\nSäilytä=30\n[Hakemisto.S]\nSäilytä=30\n";
    for (int n = 1; n <= others; ++n)
      ini += "[Sarja.USER" + std::to_string(n) + "]\nKuvaus=Oma sarja " + std::to_string(n) +
             "\nHakemisto=R\nTaustat=TUTKA\nPohja=KARTTA.BMP\nPäällys=RAJAT.GIF\nNäytä=6\nViive=300\nAuto=1\n"
             "Zoom=1\nZoomX=1\nZoomY=1\nKoko=2\nIkkuna=0\nTeksti=0\n";
    std::ofstream(root_ / "windows" / "ORVIKO.INI", std::ios::binary) << ini;
    std::error_code ignored;
    for (const char* directory : {"KUVAT/R", "KUVAT/S", "SIIRTO"}) {
      fs::remove_all(root_ / directory, ignored);
      fs::create_directories(root_ / directory);
    }
    const std::string bytes(kFileSize, 'k');
    for (int i = 0; i < kImagesHeld; ++i) {
      writeFile(root_ / "KUVAT/R" / imageName('R', i), bytes, december(i));
      writeFile(root_ / "KUVAT/S" / imageName('S', i), bytes, december(i));
    }
  }
  // The arrivals: R images as they are, S images wrapped, all newer than what is held.
  void deliver() const {
    const std::string bytes(kFileSize, 'n');
    for (int i = 0; i < kArrivals / 2; ++i) {
      const int step = kImagesHeld + i;
      writeFile(root_ / "SIIRTO" / imageName('R', step), bytes, december(step));
      writeFile(root_ / "SIIRTO" / ("KZ_KUVA." + imageName('S', step)), wrapped(imageName('S', step), bytes),
                december(step));
    }
  }

  // 50 series of 512 images, kept by age; none old enough to go.
  void retentionStore() const {
    std::string ini = "[Asetukset]\nPoistaVanhat=1\n[Sarjat]\nKuvat=KUVAT\nLkm=" + std::to_string(kRetentionSeries) + "\n";
    for (int n = 1; n <= kRetentionSeries; ++n) ini += "Sarja" + std::to_string(n) + "=SARJA" + std::to_string(n) + "\n";
    for (int n = 1; n <= kRetentionSeries; ++n)
      ini += "[Sarja.SARJA" + std::to_string(n) + "]\nHakemisto=D" + std::to_string(n) + "\n[Hakemisto.D" +
             std::to_string(n) + "]\nSäilytystapa=Aika\nSäilytä=30\n";
    std::ofstream(root_ / "windows" / "ORVIKO.INI", std::ios::binary) << ini;
    for (int n = 1; n <= kRetentionSeries; ++n) {
      const fs::path directory = root_ / "KUVAT" / ("D" + std::to_string(n));
      if (fs::exists(directory)) continue;
      fs::create_directories(directory);
      for (int i = 0; i < kRetentionImages; ++i) writeFile(directory / imageName('D', i), "x", december(i));
    }
  }

  // One series of 4000 images, every tenth with its text, kept by count: a pass deletes the
  // 3500 oldest and their texts.
  void trimStore() const {
    std::ofstream(root_ / "windows" / "ORVIKO.INI", std::ios::binary)
        << "[Asetukset]\nPoistaVanhat=1\n[Sarjat]\nKuvat=KUVAT\nLkm=1\nSarja1=TRIM\n[Sarja.TRIM]\n"
           "Hakemisto=T\n[Hakemisto.T]\nSäilytystapa=Lukumäärä\nSäilytä="
        << kTrimKept << "\n";
    const fs::path directory = root_ / "KUVAT" / "T";
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    fs::create_directories(directory);
    for (int i = 0; i < kTrimImages; ++i) {
      writeFile(directory / imageName('T', i), "x", december(i));
      if (i % 10 == 0) writeFile(directory / textName(imageName('T', i)), "t", december(i));
    }
  }
  int filesLeftInTrim() const {
    const fs::directory_iterator files(root_ / "KUVAT" / "T");
    return static_cast<int>(std::distance(fs::begin(files), fs::end(files)));
  }

 private:
  fs::path root_;
};

Store& store() {
  static Store instance;
  return instance;
}

std::time_t benchmarkClock() { return december(2000); }

// The store as the copy that keeps it sees it, announcing every filed file as the main window does.
ImageStore keptStore() {
  ImageStore store = ReadImageStore(benchmarkClock);
  store.kept = true;
  store.announce = [](const char* fileName) { NotifyFileArrived(fileName); };
  return store;
}

// The whole pass, per file; with a catalogue of 2 series, and of 202.
void FilingPass(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    store().filingStore(static_cast<int>(state.range(0)));
    store().deliver();
    const ImageStore filed = keptStore();
    state.ResumeTiming();
    ProcessArrivals(filed);
  }
  state.SetItemsProcessed(state.iterations() * kArrivals);
}

// The retention listing before each file: the target directory, which grows through the pass.
void PieceRetentionListing(benchmark::State& state) {
  store().filingStore();
  const std::string bytes(kFileSize, 'n');
  for (int i = kImagesHeld; i < kImagesHeld + kArrivals / 2; ++i)
    writeFile(store().root() / "KUVAT/R" / imageName('R', i), bytes, december(i));
  const ImageStore filed = keptStore();
  for (auto _ : state) {
    for (int i = 0; i < kArrivals; ++i) ApplyRetention(filed, "./KUVAT/R");
  }
  state.SetItemsProcessed(state.iterations() * kArrivals);
}

// A directly named file moved into its letter's directory.
void PieceMove(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    store().filingStore();
    store().deliver();
    state.ResumeTiming();
    for (int i = 0; i < kArrivals; ++i) {
      const std::string name = imageName('R', kImagesHeld + i / 2);
      if (i % 2 == 0) platform::MoveFileBeneath("SIIRTO/" + name, "./KUVAT", "R/" + name);
      else platform::MoveFileBeneath("SIIRTO/KZ_KUVA." + imageName('S', kImagesHeld + i / 2), "./KUVAT",
                                     "S/" + imageName('S', kImagesHeld + i / 2));
    }
  }
  state.SetItemsProcessed(state.iterations() * kArrivals);
}

// A wrapped file's content written to its place, as the unwrapping does.
void PieceUnwrap(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    store().filingStore();
    store().deliver();
    state.ResumeTiming();
    for (int i = 0; i < kArrivals / 2; ++i) {
      const std::string name = imageName('S', kImagesHeld + i);
      std::optional<WrappedArrival> arrival = OpenWrappedFile("SIIRTO", "KZ_KUVA." + name);
      if (arrival) WriteUnwrapped(*arrival, "./KUVAT", "S/" + name);
      ::unlink(("SIIRTO/KZ_KUVA." + name).c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * kArrivals / 2);
}

// The newest time of a letter raised, one atomic rewrite of ORVIKO.INI each, which the next
// lookup parses once; with a catalogue of 2 series, and of 202.
void PieceLastFileRewrite(benchmark::State& state) {
  store().filingStore(static_cast<int>(state.range(0)));
  store().deliver();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int i = 0; i < kArrivals; ++i) {
      const fs::path file = store().root() / "SIIRTO" / imageName('R', kImagesHeld + i);
      writeFile(file, "x", december(kImagesHeld + i) + 100000 * round);
    }
    state.ResumeTiming();
    for (int i = 0; i < kArrivals; ++i) RecordLastFile('R', "SIIRTO/" + imageName('R', kImagesHeld + i));
  }
  state.SetItemsProcessed(state.iterations() * kArrivals);
}

// The yardstick: as many bare renames and unlinks on the same disk.
void BareRenameAndUnlink(benchmark::State& state) {
  fs::create_directories(store().root() / "bare/a");
  fs::create_directories(store().root() / "bare/b");
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kArrivals; ++i) std::ofstream(store().root() / "bare/a" / std::to_string(i)) << 'x';
    state.ResumeTiming();
    for (int i = 0; i < kArrivals; ++i) {
      const std::string name = std::to_string(i);
      std::rename(("bare/a/" + name).c_str(), ("bare/b/" + name).c_str());
    }
    for (int i = 0; i < kArrivals; ++i) ::unlink(("bare/b/" + std::to_string(i)).c_str());
  }
  state.SetItemsProcessed(state.iterations() * kArrivals);
}

void RetentionPass(benchmark::State& state) {
  store().retentionStore();
  const ImageStore filed = keptStore();
  for (auto _ : state) ApplyRetention(filed, nullptr);
  state.SetItemsProcessed(state.iterations() * kRetentionSeries * kRetentionImages);
}

// A trim of 3500 images and their texts in one pass, against unlinking the same files.
void RetentionTrim(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    store().trimStore();
    const ImageStore filed = keptStore();
    state.ResumeTiming();
    ApplyRetention(filed, nullptr);
    state.PauseTiming();
    if (store().filesLeftInTrim() != kTrimKept + kTrimKept / 10) state.SkipWithError("the trim kept another number of files");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kTrimImages - kTrimKept));
}

void BareUnlinkOfATrim(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    store().trimStore();
    state.ResumeTiming();
    for (int i = 0; i < kTrimImages - kTrimKept; ++i) {
      ::unlink(("KUVAT/T/" + imageName('T', i)).c_str());
      if (i % 10 == 0) ::unlink(("KUVAT/T/" + textName(imageName('T', i))).c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * (kTrimImages - kTrimKept));
}

// The window loop during a pass: a timer due at every turn of the loop notes the longest time
// between two of its runs.
void WindowGapDuringAPass(benchmark::State& state) {
  qint64 longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store().filingStore();
    store().deliver();
    const ImageStore filed = keptStore();
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - last);
      last = now;
    });
    beat.start(0);
    clock.start();
    state.ResumeTiming();
    ProcessArrivals(filed);
    state.PauseTiming();
    beat.stop();
    state.ResumeTiming();
  }
  state.counters["longest_gap_ms"] = static_cast<double>(longest) / 1e6;
}

// Every figure as min / median of three runs, so that one disturbed run on a shared machine
// shows as such.
void Repeated(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(FilingPass)->Arg(0)->Arg(200)->Apply(Repeated)->Iterations(5);
BENCHMARK(PieceRetentionListing)->Apply(Repeated)->Iterations(3);
BENCHMARK(PieceMove)->Apply(Repeated)->Iterations(5);
BENCHMARK(PieceUnwrap)->Apply(Repeated)->Iterations(5);
BENCHMARK(PieceLastFileRewrite)->Arg(0)->Arg(200)->Apply(Repeated)->Iterations(5);
BENCHMARK(BareRenameAndUnlink)->Apply(Repeated)->Iterations(5);
BENCHMARK(RetentionPass)->Apply(Repeated)->Iterations(10);
BENCHMARK(RetentionTrim)->Apply(Repeated)->Iterations(3);
BENCHMARK(BareUnlinkOfATrim)->Apply(Repeated)->Iterations(3);
BENCHMARK(WindowGapDuringAPass)->Apply(Repeated)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_BENCHMARKS, 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  platform::InstallQtDispatchHook();
  const HINSTANCE library = LoadLibrary("lauseko.dll");
  if (library <= HANDLE_ERROR_LIMIT) {
    std::fprintf(stderr, "fetch_benchmark: the string library lauseko.dll did not load\n");
    return 1;
  }
  SetStringLibrary(library);
  benchmark::Initialize(&argc, argv);
  store();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
