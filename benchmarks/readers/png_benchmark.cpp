// PNGPIX against libpng decoding the same files to RGB rows, side by side in one run. The
// generated 640 x 480 pictures stand for what a weather service sends: a satellite picture in a
// smooth colour ramp (more than 256 colours, so the quantiser works), a radar picture of a few
// flat colours in truecolour, and the same radar picture with a palette.
#include <benchmark/benchmark.h>
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "benchmarks/support/readerplugin.h"
#include "readers/imagereader.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 480;

struct Rgb {
  double red{0}, green{0}, blue{0};
};

// An infrared-style ramp: dark blue sea, through cyan and green, to yellow, red and white tops.
Rgb Ramp(double v) {
  static const Rgb stops[] = {{10, 20, 90}, {0, 160, 200}, {40, 180, 60}, {240, 230, 40}, {220, 40, 30}, {255, 255, 255}};
  const double scaled = std::clamp(v, 0.0, 1.0) * 5;
  const int i = std::min(4, static_cast<int>(scaled));
  const double t = scaled - i;
  return {stops[i].red + t * (stops[i + 1].red - stops[i].red), stops[i].green + t * (stops[i + 1].green - stops[i].green),
          stops[i].blue + t * (stops[i + 1].blue - stops[i].blue)};
}

double CloudField(unsigned x, unsigned y) {
  double v = 0.5;
  for (int octave = 0; octave < 4; ++octave) {
    const double f = 0.008 * (1 << octave);
    v += 0.25 / (1 << octave) * std::sin(x * f + octave) * std::cos(y * f * 1.3 + 2 * octave);
  }
  return v;
}

// A radar picture: six intensity classes in bands across the picture, on a white background.
int RadarClass(unsigned x, unsigned y) {
  const double v = CloudField(x, y);
  return v < 0.55 ? 0 : std::min(6, 1 + static_cast<int>((v - 0.55) * 20));
}
constexpr png_color kRadarColours[] = {{255, 255, 255}, {150, 200, 255}, {0, 120, 255}, {0, 200, 0},
                                       {255, 255, 0},   {255, 128, 0},   {200, 0, 0}};

void WritePng(const fs::path& path, int colourType, const std::function<void(unsigned y, png_bytep row)>& fill,
              std::size_t bytesPerPixel) {
  FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidth, kHeight, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, kRadarColours, 7);
  png_write_info(png, info);
  std::vector<png_byte> row(kWidth * bytesPerPixel);
  for (unsigned y = 0; y < kHeight; ++y) {
    fill(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

fs::path GeneratedDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("png-benchmark-" + std::to_string(getpid()));
    fs::create_directories(d);
    WritePng(d / "S6121430.PNG", PNG_COLOR_TYPE_RGB, [](unsigned y, png_bytep row) {
      for (unsigned x = 0; x < kWidth; ++x) {
        const Rgb c = Ramp(CloudField(x, y));
        row[3 * x] = static_cast<png_byte>(c.red);
        row[3 * x + 1] = static_cast<png_byte>(c.green);
        row[3 * x + 2] = static_cast<png_byte>(c.blue);
      }
    }, 3);
    WritePng(d / "T6121430.PNG", PNG_COLOR_TYPE_RGB, [](unsigned y, png_bytep row) {
      for (unsigned x = 0; x < kWidth; ++x) {
        const png_color c = kRadarColours[RadarClass(x, y)];
        row[3 * x] = c.red;
        row[3 * x + 1] = c.green;
        row[3 * x + 2] = c.blue;
      }
    }, 3);
    WritePng(d / "P6121430.PNG", PNG_COLOR_TYPE_PALETTE, [](unsigned y, png_bytep row) {
      for (unsigned x = 0; x < kWidth; ++x) row[x] = static_cast<png_byte>(RadarClass(x, y));
    }, 1);
    return d;
  }();
  return dir;
}

void ReadThroughPngpix(benchmark::State& state, const fs::path& path) {
  static const ReadImageFileProc read = benchmarks::LoadReader("PNGPIX.DLL");
  benchmarks::ReadThroughPlugin(state, read, path.c_str());
}

// libpng's decoding of the whole file into 8-bit RGB rows: palette and grey expanded, 16-bit
// samples scaled, alpha dropped.
void DecodeWithLibpng(benchmark::State& state, const fs::path& path) {
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("libpng failed");
      break;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_scale_16(png);
    png_set_strip_alpha(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> pixels(rowBytes * height);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels.data() + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    benchmark::DoNotOptimize(pixels.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
  }
}

// With --benchmark_repetitions the summaries give the minimum beside the median.
void InMicroseconds(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void RegisterPair(const std::string& label, const fs::path& path) {
  benchmark::RegisterBenchmark(("PNGPIX/" + label).c_str(), ReadThroughPngpix, path)->Apply(InMicroseconds);
  benchmark::RegisterBenchmark(("libpng/" + label).c_str(), DecodeWithLibpng, path)->Apply(InMicroseconds);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_BENCHMARKS, 1);
  fs::current_path(GeneratedDir());  // the reader's log
  const fs::path corpus = fs::path(READERS_CORPUS_DIR) / "png";
  RegisterPair("satellite_640x480_truecolour", GeneratedDir() / "S6121430.PNG");
  RegisterPair("radar_640x480_truecolour", GeneratedDir() / "T6121430.PNG");
  RegisterPair("radar_640x480_palette", GeneratedDir() / "P6121430.PNG");
  for (const char* name : {"pngs_basn2c08.png", "pngs_basn6a16.png", "pngs_basn3p08.png", "pngs_ibasn2c08.png"})
    RegisterPair(name, corpus / name);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(GeneratedDir());
  return 0;
}
