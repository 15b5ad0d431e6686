// The reader plug-ins against their yardsticks, side by side on the same files in one run:
// - GIFPIX against giflib decoding the first image line by line (DGifGetLine) straight into
//   the rows of a screen-sized block, and the later images' lines into a scratch row, as
//   GIFPIX decodes and drops them (giflibrows.c);
// - JPGPIX with its JPGCONV run against one run of
//   djpeg -colors 128 -dct fast -nosmooth -dither none -bmp (the same decoding work), both
//   started with StartProgram and awaited;
// - BMPPIX against the physical limit: reading the file through a small buffer and writing a
//   block of the result's size;
// - as whole processes, started and awaited the same way: readimage against djpeg writing a
//   BMP file, and readimage against gifrows, a small giflib program that decodes into the
//   rows and writes the block.
// Every plug-in is loaded once by its DOS name, as the main program keeps them loaded. After
// the runs a table gives each pair's minimum and median per call and their ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/readers/giflibrows.h"
#include "benchmarks/support/readerplugin.h"
#include "platform/core/globalmem.h"
#include "platform/core/tasks.h"
#include "readers/imagereader.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDjpegOptions = " -colors 128 -dct fast -nosmooth -dither none -bmp -outfile ";

void ReadWithGiflib(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    std::size_t size = 0;
    unsigned char* block = GiflibPackedDib(path.c_str(), &size);
    if (!block) {
      state.SkipWithError("giflib failed");
      break;
    }
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
}

// Started and awaited as JPGPIX starts JPGCONV and waits for it to be gone.
bool RunProgram(const std::string& commandLine) {
  const HTASK task = StartProgram(commandLine, SW_SHOWNORMAL);
  if (task <= HANDLE_ERROR_LIMIT) return false;
  while (IsTaskRunning(task)) std::this_thread::sleep_for(std::chrono::microseconds(50));
  return true;
}

void RunProgramBenchmark(benchmark::State& state, const std::string& commandLine, const fs::path& output) {
  for (auto _ : state) {
    if (!RunProgram(commandLine)) {
      state.SkipWithError("cannot start");
      break;
    }
  }
  std::error_code error;
  if (fs::file_size(output, error) == 0) state.SkipWithError("no output");
}

std::string DjpegCommand(const std::string& path, const std::string& output) {
  return std::string(DJPEG_PROGRAM) + kDjpegOptions + output + " " + path;
}

void DecodeWithDjpeg(benchmark::State& state, const std::string& path) {
  for (auto _ : state) RunProgram(DjpegCommand(path, "/dev/null"));
}

// What no BMP reader can go below: the file's bytes read (through a buffer that stays in the
// cache) and a block of the result's size written, allocated as a reader's result is.
void ReadFileAndWriteBlock(benchmark::State& state, const std::string& path, std::size_t resultBytes) {
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (read(fd, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
    close(fd);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(resultBytes));
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    std::memset(bytes, 1, resultBytes);
    benchmark::DoNotOptimize(bytes);
    benchmark::ClobberMemory();
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

std::size_t BmpResultBytes(const std::string& path) {
  BITMAPINFOHEADER info;
  std::ifstream in(path, std::ios::binary);
  in.seekg(14);
  in.read(reinterpret_cast<char*>(&info), sizeof info);
  return packed_dib::BlockSize(static_cast<std::uint64_t>(info.biWidth), static_cast<std::uint64_t>(info.biHeight));
}

// A weather-radar-like picture: smooth bands of 64 colours with speckles, so that the LZW
// data compress about as well as real images do.
BYTE RadarPixel(unsigned x, unsigned y) {
  const unsigned band = ((x - 512) * (x - 512) + (y - 400) * (y - 400)) / 2500;
  const unsigned speckle = (x * 2654435761u ^ y * 40503u) >> 28;
  return static_cast<BYTE>((band + (speckle < 3 ? speckle : 0)) % 64);
}

std::string WriteGeneratedGif(const fs::path& dir) {
  const std::string path = (dir / "generated_1024x1024.gif").string();
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  std::vector<GifColorType> colours(64);
  for (int i = 0; i < 64; ++i) colours[i] = GifColorType{GifByteType(i * 4), GifByteType(255 - i * 4), GifByteType(i * 2)};
  ColorMapObject* map = GifMakeMapObject(64, colours.data());
  EGifPutScreenDesc(gif, 1024, 1024, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, 1024, 1024, false, nullptr);
  std::vector<GifPixelType> row(1024);
  for (unsigned y = 0; y < 1024; ++y) {
    for (unsigned x = 0; x < 1024; ++x) row[x] = RadarPixel(x, y);
    EGifPutLine(gif, row.data(), 1024);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return path;
}

std::string WriteGeneratedBmp(const fs::path& dir, int bitCount) {
  const std::string path = (dir / ("generated_1024x1024_" + std::to_string(bitCount) + "bit.bmp")).string();
  const std::uint32_t colours = 1u << bitCount;
  const std::size_t rowBytes = (static_cast<std::size_t>(bitCount) * 1024 + 31) / 32 * 4;
  BITMAPINFOHEADER info;
  info.biWidth = 1024;
  info.biHeight = 1024;
  info.biBitCount = static_cast<WORD>(bitCount);
  info.biClrUsed = colours;
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t fileSize = 54 + 4 * colours + static_cast<std::uint32_t>(rowBytes * 1024);
  const char fileHeader[14] = {'B', 'M', char(fileSize), char(fileSize >> 8), char(fileSize >> 16), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  out.write(fileHeader, sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  for (std::uint32_t i = 0; i < colours; ++i) {
    const RGBQUAD entry{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    out.write(reinterpret_cast<const char*>(&entry), sizeof entry);
  }
  std::vector<char> row(rowBytes);
  for (unsigned y = 0; y < 1024; ++y) {
    for (std::size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<char>(RadarPixel(static_cast<unsigned>(i), y));
    out.write(row.data(), static_cast<std::streamsize>(rowBytes));
  }
  return path;
}

// The corpus files of a kind that give an image (those with an expected block).
std::vector<std::string> CorpusImages(const char* kind, const char* extension) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(READERS_CORPUS_DIR) / kind)) {
    fs::path expected = entry.path();
    expected.replace_extension(".pdib");
    if (entry.path().extension() == extension && fs::exists(expected)) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

fs::path MakeWorkspace() {
  char pattern[] = "/tmp/pilvikko-readers-benchmark-XXXXXX";
  const fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "windows");
  setenv("PILVIKKO_WINDIR", (root / "windows").c_str(), 1);  // default JPGCONV options
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_BENCHMARKS, 1);
  fs::current_path(root);  // the readers' logs
  return root;
}

// A reader and its yardstick, reported together after the runs.
struct Pair {
  std::string label;
  std::string reader;
  std::string yardstick;
};

std::vector<Pair>& Pairs() {
  static std::vector<Pair> pairs;
  return pairs;
}

template <typename ReaderRun, typename YardstickRun>
void RegisterPair(const std::string& label, const std::string& readerName, ReaderRun reader,
                  const std::string& yardstickName, YardstickRun yardstick) {
  const std::string readerFull = label + "/" + readerName;
  const std::string yardstickFull = label + "/" + yardstickName;
  benchmark::RegisterBenchmark(readerFull.c_str(), reader)->UseRealTime()->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(yardstickFull.c_str(), yardstick)->UseRealTime()->Unit(benchmark::kMicrosecond);
  Pairs().push_back({label, readerFull, yardstickFull});
}

struct Summary {
  double min{0};
  double median{0};
};

Summary Summarise(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return {times.front(), n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2};
}

// The console report, and every repetition's time per call kept for the pair table.
class PairReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        seconds_[run.run_name.function_name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintPairs() const {
    std::printf("\n%-52s %21s %21s %13s\n", "per call, min / median", "reader", "yardstick", "ratio");
    for (const Pair& pair : Pairs()) {
      const auto reader = seconds_.find(pair.reader);
      const auto yardstick = seconds_.find(pair.yardstick);
      if (reader == seconds_.end() || yardstick == seconds_.end()) continue;  // filtered out
      const Summary r = Summarise(reader->second);
      const Summary y = Summarise(yardstick->second);
      std::printf("%-52s %9.1f / %9.1f %9.1f / %9.1f %5.2f / %5.2f   (us, %zu runs)\n", pair.label.c_str(),
                  r.min * 1e6, r.median * 1e6, y.min * 1e6, y.median * 1e6, r.min / y.min, r.median / y.median,
                  std::min(reader->second.size(), yardstick->second.size()));
    }
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
};

// Repetitions in random order, unless the command line says otherwise: the pairs are then
// measured under the same conditions.
std::vector<char*> WithDefaultOptions(int argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char minTime[] = "--benchmark_min_time=0.1";
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* option) {
    return std::any_of(args.begin(), args.end(), [option](const char* arg) { return std::strstr(arg, option); });
  };
  if (!given("--benchmark_repetitions")) args.push_back(repetitions);
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleaving);
  if (!given("--benchmark_min_time")) args.push_back(minTime);
  args.push_back(nullptr);
  return args;
}

void RegisterGifPairs(const fs::path& workspace, ReadImageFileProc gifpix) {
  std::vector<std::string> gifs{WriteGeneratedGif(workspace)};
  for (const std::string& gif : CorpusImages("gif", ".gif")) gifs.push_back(gif);
  for (const auto& gif : gifs) {
    std::size_t size = 0;
    unsigned char* block = GiflibPackedDib(gif.c_str(), &size);
    std::free(block);
    if (!block) {
      std::fprintf(stderr, "%s: giflib refuses the file, no yardstick\n", gif.c_str());
      continue;
    }
    RegisterPair("GIF/" + fs::path(gif).filename().string(), "gifpix",
                 [=](benchmark::State& state) { benchmarks::ReadThroughPlugin(state, gifpix, gif.c_str()); }, "giflib",
                 [=](benchmark::State& state) { ReadWithGiflib(state, gif); });
  }
}

void RegisterJpegPairs(ReadImageFileProc jpgpix) {
  for (const std::string& jpeg : CorpusImages("jpeg", ".jpg")) {
    RegisterPair("JPEG/" + fs::path(jpeg).filename().string(), "jpgpix+jpgconv",
                 [=](benchmark::State& state) { benchmarks::ReadThroughPlugin(state, jpgpix, jpeg.c_str()); }, "djpeg",
                 [=](benchmark::State& state) { DecodeWithDjpeg(state, jpeg); });
  }
}

void RegisterBmpPairs(const fs::path& workspace, ReadImageFileProc bmppix) {
  std::vector<std::string> bmps{WriteGeneratedBmp(workspace, 8), WriteGeneratedBmp(workspace, 4)};
  for (const std::string& bmp : CorpusImages("bmp", ".bmp")) bmps.push_back(bmp);
  for (const auto& bmp : bmps) {
    const std::size_t resultBytes = BmpResultBytes(bmp);
    RegisterPair("BMP/" + fs::path(bmp).filename().string(), "bmppix",
                 [=](benchmark::State& state) { benchmarks::ReadThroughPlugin(state, bmppix, bmp.c_str()); }, "read+write",
                 [=](benchmark::State& state) { ReadFileAndWriteBlock(state, bmp, resultBytes); });
  }
}

void RegisterProcessPairs(const fs::path& workspace, const std::string& gif) {
  const std::string readimage = fs::path(PILVIKKO_PROGRAM_DIR_FOR_BENCHMARKS) / "readimage";
  const std::string jpeg = (fs::path(READERS_CORPUS_DIR) / "jpeg" / "syn_size_800x623.jpg").string();
  const fs::path ours = workspace / "readimage.pdib", theirs = workspace / "djpeg.bmp";
  RegisterPair("process/syn_size_800x623.jpg", "readimage",
               [=](benchmark::State& state) { RunProgramBenchmark(state, readimage + " " + jpeg + " " + ours.string(), ours); },
               "djpeg",
               [=](benchmark::State& state) { RunProgramBenchmark(state, DjpegCommand(jpeg, theirs.string()), theirs); });
  const fs::path oursGif = workspace / "readimage-gif.pdib", theirsGif = workspace / "gifrows.pdib";
  RegisterPair("process/" + fs::path(gif).filename().string(), "readimage",
               [=](benchmark::State& state) { RunProgramBenchmark(state, readimage + " " + gif + " " + oursGif.string(), oursGif); },
               "gifrows",
               [=](benchmark::State& state) {
                 RunProgramBenchmark(state, std::string(GIFROWS_PROGRAM) + " " + gif + " " + theirsGif.string(), theirsGif);
               });
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path workspace = MakeWorkspace();
  RegisterGifPairs(workspace, benchmarks::LoadReader("GIFPIX.DLL"));
  RegisterJpegPairs(benchmarks::LoadReader("JPGPIX.DLL"));
  RegisterBmpPairs(workspace, benchmarks::LoadReader("BMPPIX.DLL"));
  RegisterProcessPairs(workspace, (workspace / "generated_1024x1024.gif").string());

  std::vector<char*> args = WithDefaultOptions(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPairs();
  benchmark::Shutdown();
  fs::remove_all(workspace);
  return 0;
}
