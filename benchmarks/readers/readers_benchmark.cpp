// The reader plug-ins against their yardsticks, side by side on the same files:
// - GIFPIX against giflib (DGifSlurp, then the first image copied into 8-bit bottom-up rows);
// - JPGPIX with its JPGCONV run against one run of
//   djpeg -colors 128 -dct fast -nosmooth -dither none -bmp (the same decoding work);
// - BMPPIX against reading the whole file into memory.
// Every plug-in is loaded once by its DOS name, as the main program keeps them loaded.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/globalmem.h"
#include "platform/core/modules.h"
#include "platform/core/tasks.h"
#include "readers/imagereader.h"

namespace {

namespace fs = std::filesystem;

ReadImageFileProc LoadReader(const char* module) {
  const HINSTANCE handle = LoadLibrary(module);
  if (handle <= HANDLE_ERROR_LIMIT) {
    std::fprintf(stderr, "cannot load %s\n", module);
    std::exit(1);
  }
  return reinterpret_cast<ReadImageFileProc>(GetProcAddress(handle, kReadImageFileEntry));
}

void ReadThroughPlugin(benchmark::State& state, ReadImageFileProc read, const std::string& path) {
  for (auto _ : state) {
    HGLOBAL image = read(path.c_str());
    if (!image) {
      state.SkipWithError("no image");
      break;
    }
    GlobalFree(image);
  }
}

// giflib's whole-file decoding plus what a reader must add: the PackedDib with its colour
// table and the first image's rows, bottom row first, on a screen-sized block.
void ReadWithGiflib(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
      state.SkipWithError("giflib failed");
      if (gif) DGifCloseFile(gif, &error);
      break;
    }
    const SavedImage& image = gif->SavedImages[0];
    const std::size_t width = gif->SWidth, height = gif->SHeight;
    const std::size_t stride = packed_dib::Stride(width);
    auto* block = static_cast<BYTE*>(std::calloc(1, packed_dib::BlockSize(width, height)));
    BITMAPINFOHEADER header;
    header.biWidth = static_cast<std::int32_t>(width);
    header.biHeight = static_cast<std::int32_t>(height);
    std::memcpy(block, &header, sizeof header);
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    auto* colours = reinterpret_cast<RGBQUAD*>(block + packed_dib::kColourTableOffset);
    for (int i = 0; map && i < map->ColorCount; ++i)
      colours[i] = RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
    const std::size_t imageWidth = image.ImageDesc.Width;
    const std::size_t rows = std::min<std::size_t>(image.ImageDesc.Height, height);
    for (std::size_t y = 0; y < rows; ++y)
      std::memcpy(block + packed_dib::kPixelOffset + stride * (height - 1 - y),
                  image.RasterBits + y * imageWidth, std::min(imageWidth, width));
    benchmark::DoNotOptimize(block);
    std::free(block);
    DGifCloseFile(gif, &error);
  }
}

void RunProgram(const std::string& commandLine) {
  const HTASK task = StartProgram(commandLine, SW_SHOWNORMAL);
  // Waiting as JPGPIX waits for JPGCONV to be gone.
  while (task > HANDLE_ERROR_LIMIT && IsTaskRunning(task))
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void DecodeWithDjpeg(benchmark::State& state, const std::string& path) {
  const std::string command = std::string(DJPEG_PROGRAM) +
                              " -colors 128 -dct fast -nosmooth -dither none -bmp -outfile /dev/null " + path;
  for (auto _ : state) RunProgram(command);
}

void ReadWholeFile(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    fstat(fd, &info);
    auto* bytes = static_cast<char*>(std::malloc(static_cast<std::size_t>(info.st_size)));
    std::size_t total = 0;
    for (ssize_t got; total < static_cast<std::size_t>(info.st_size) &&
                      (got = read(fd, bytes + total, static_cast<std::size_t>(info.st_size) - total)) > 0;)
      total += static_cast<std::size_t>(got);
    close(fd);
    benchmark::DoNotOptimize(bytes);
    std::free(bytes);
  }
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

fs::path MakeWorkspace() {
  char pattern[] = "/tmp/pilvikko-readers-benchmark-XXXXXX";
  const fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "windows");
  setenv("PILVIKKO_WINDIR", (root / "windows").c_str(), 1);  // default JPGCONV options
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_BENCHMARKS, 1);
  fs::current_path(root);  // the readers' logs
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path workspace = MakeWorkspace();
  const fs::path corpus = READERS_CORPUS_DIR;
  const ReadImageFileProc gifpix = LoadReader("GIFPIX.DLL");
  const ReadImageFileProc bmppix = LoadReader("BMPPIX.DLL");
  const ReadImageFileProc jpgpix = LoadReader("JPGPIX.DLL");

  std::vector<std::string> gifs{WriteGeneratedGif(workspace)};
  for (const char* name : {"pil_hopper.gif", "pil_transparent.gif", "pil_hopper_resized.gif",
                           "syn_lzw_table_full_no_clear.gif", "pil_dispose_none.gif"})
    gifs.push_back((corpus / "gif" / name).string());
  for (const auto& gif : gifs) {
    const std::string name = fs::path(gif).filename().string();
    benchmark::RegisterBenchmark(("GIF/" + name + "/gifpix").c_str(), ReadThroughPlugin, gifpix, gif);
    benchmark::RegisterBenchmark(("GIF/" + name + "/giflib").c_str(), ReadWithGiflib, gif);
  }
  for (const char* name : {"syn_size_800x623.jpg", "ljt_testorig.jpg", "pil_hopper.jpg"}) {
    const std::string jpeg = (corpus / "jpeg" / name).string();
    benchmark::RegisterBenchmark((std::string("JPEG/") + name + "/jpgpix+jpgconv").c_str(), ReadThroughPlugin, jpgpix, jpeg)
        ->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("JPEG/") + name + "/djpeg").c_str(), DecodeWithDjpeg, jpeg)
        ->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  std::vector<std::string> bmps{WriteGeneratedBmp(workspace, 8), WriteGeneratedBmp(workspace, 4)};
  for (const char* name : {"bmps_g_pal8.bmp", "goimg_bmp_4bpp.bmp"}) bmps.push_back((corpus / "bmp" / name).string());
  for (const auto& bmp : bmps) {
    const std::string name = fs::path(bmp).filename().string();
    benchmark::RegisterBenchmark(("BMP/" + name + "/bmppix").c_str(), ReadThroughPlugin, bmppix, bmp);
    benchmark::RegisterBenchmark(("BMP/" + name + "/read file").c_str(), ReadWholeFile, bmp);
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(workspace);
  return 0;
}
