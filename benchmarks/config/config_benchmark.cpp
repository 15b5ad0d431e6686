// How long the main program takes to read its catalogue and series: 200 series with all their
// settings, and 200 series directories of 512 images each. Every figure is given with the
// profile layer's cache (ORVIKO.INI parsed once while it is unchanged) and without it (parsed
// again for each lookup).
//
//   config_benchmark [--benchmark_filter=...]   (the data is built in a temporary folder)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/imagelist.h"
#include "orviko/model/resstring.h"
#include "orviko/model/seriesentry.h"
#include "platform/core/dostime.h"
#include "platform/core/modules.h"
#include "platform/core/profile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSeries = 200;
constexpr int kImagesPerSeries = kMaxImageFiles;

// Series n has the identifier SERIESn and the image directory Dn below the images' base.
std::string seriesIni(const char* imagesBase) {
  std::string ini = "[Asetukset]\nEsitystapa=Interaktiivinen\nKuvamäärä=100\n";
  ini += "[Sarjat]\nLkm=" + std::to_string(kSeries) + "\nOmaNimi=USER\nKuvat=" + imagesBase +
         "\nTaustat=TAUSTAT\nEdustat=EDUSTAT\n";
  for (int n = 1; n <= kSeries; ++n) {
    ini += "Sarja" + std::to_string(n) + "=SERIES" + std::to_string(n) + "\n";
  }
  for (int n = 1; n <= kSeries; ++n) {
    const std::string dir = "D" + std::to_string(n);
    ini += "[Sarja.SERIES" + std::to_string(n) + "]\nKuvaus=Sarja numero " + std::to_string(n) +
           "\nHakemisto=" + dir + "\nTaustat=" + dir +
           "\nPohja=MAA.GIF\nPäällys=RAJAT.GIF\nVäri=0\nNäytä=20\nViive=500\nAuto=1\n"
           "Zoom=1\nZoomX=1\nZoomY=1\nKoko=1\nIkkuna=0\nTeksti=0\n"
           "[Hakemisto." + dir + "]\nSäilytystapa=Aika\nSäilytä=2\nViimeinenTiedosto=0\nHae=5\n";
  }
  return ini;
}

class Installation {
 public:
  Installation() {
    char pattern[] = "/tmp/pilvikko-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "windows");
    setenv("PILVIKKO_WINDIR", (root_ / "windows").c_str(), 1);
    setenv("TZ", "EET-2", 1);
    tzset();
    fs::current_path(root_);
    std::tm december1995{};
    december1995.tm_year = 95;
    december1995.tm_mon = 11;
    december1995.tm_mday = 5;
    const std::time_t fileTime = platform::MakeTimeNoDst(december1995);
    for (int n = 1; n <= kSeries; ++n) {
      const fs::path dir = root_ / "KUVAT" / ("D" + std::to_string(n));
      fs::create_directories(dir);
      for (int i = 0; i < kImagesPerSeries; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "R12%02d%02d%d.GIF", 1 + i / 144 % 28, i / 6 % 24,
                      i % 6);
        const fs::path file = dir / name;
        std::ofstream(file) << 'x';
        platform::SetFileModificationTime(file.string(), fileTime);
      }
    }
  }
  ~Installation() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void useImagesBase(const char* base) const {
    std::ofstream(root_ / "windows" / "ORVIKO.INI", std::ios::binary) << seriesIni(base);
  }

 private:
  fs::path root_;
};

Installation& installation() {
  static Installation instance;
  return instance;
}

void withCache(benchmark::State& state) {
  platform::SetProfileCacheEnabled(state.range(0) != 0);
  state.SetLabel(state.range(0) != 0 ? "cached" : "re-parsing");
}

// Every series of the catalogue built from ORVIKO.INI with all its settings; the image
// directories do not exist, so this is the configuration work alone.
void CatalogueWithSettings(benchmark::State& state) {
  installation().useImagesBase("NOIMAGES");
  withCache(state);
  for (auto _ : state) {
    int selected = 0;
    for (int n = 1; n <= SeriesCount(); ++n) {
      const SeriesEntry entry(SeriesId(n).Text());
      selected += entry.newestCount + entry.interval;
    }
    benchmark::DoNotOptimize(selected);
  }
  state.SetItemsProcessed(state.iterations() * kSeries);
}

// The image directories of all series, listed and sorted.
void ListSeriesDirectories(benchmark::State& state) {
  installation().useImagesBase("KUVAT");
  withCache(state);
  std::vector<ImageFileRecord> records;
  for (auto _ : state) {
    int files = 0;
    for (int n = 1; n <= kSeries; ++n) {
      files += ListImageFiles(SeriesImageDir(n).Text(), &records, IsImageFileName,
                              kMaxImageFiles);
    }
    benchmark::DoNotOptimize(files);
  }
  state.SetItemsProcessed(state.iterations() * kSeries * kImagesPerSeries);
}

// Both together, as showing every series in turn does.
void SeriesWithFrames(benchmark::State& state) {
  installation().useImagesBase("KUVAT");
  withCache(state);
  for (auto _ : state) {
    int frames = 0;
    for (int n = 1; n <= kSeries; ++n) frames += SeriesEntry(SeriesId(n).Text()).frames.count;
    benchmark::DoNotOptimize(frames);
  }
  state.SetItemsProcessed(state.iterations() * kSeries);
}

// Every figure as min / median of a few runs, so that one disturbed run on a shared machine
// shows as such.
void Repeated(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(CatalogueWithSettings)->Apply(Repeated);
BENCHMARK(ListSeriesDirectories)->Apply(Repeated);
BENCHMARK(SeriesWithFrames)->Apply(Repeated);

}  // namespace

int main(int argc, char** argv) {
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_BENCHMARKS, 0);
  const HINSTANCE library = LoadLibrary("lauseko.dll");
  if (library <= HANDLE_ERROR_LIMIT) {
    std::fprintf(stderr, "config_benchmark: the string library lauseko.dll did not load\n");
    return 1;
  }
  SetStringLibrary(library);
  benchmark::Initialize(&argc, argv);
  installation();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
