// No reader takes much memory for a small file whatever its header claims: each crafted file is
// read in a child process whose address space may grow by only a few megabytes past what it
// holds once the reader is loaded (JPGCONV, started from it, inherits the limit). A reader that
// tried to allocate what the header asks for would meet the limit and say "out of memory" in
// its log; instead it refuses the file with its own line, or reads it within the bound.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "readers/tests/pngtestfiles.h"
#include "readers/tests/readertest.h"

namespace {

using readertest::GifBuilder;

constexpr std::uint64_t kHeadroomBytes = 8u << 20;
// Less than the 4 MB block of the largest screen.
constexpr std::uint64_t kSmallHeadroomBytes = 2u << 20;

struct CraftedFile {
  const char* name;
  const char* module;
  const char* log;
  std::string bytes;
  bool image;            // read within the bound
  const char* logLine;   // part of the refusal's line
  std::uint64_t headroom{kHeadroomBytes};
};

std::string BigScreenGif(unsigned width, unsigned height) {
  return GifBuilder().Screen(width, height, {{}, {255, 255, 255}}).Image(1, 1, {1}).Trailer().bytes();
}

// The largest screen, whose image data stop after the code size: no block for it at all.
std::string GifWithoutData() {
  return GifBuilder().Screen(2048, 2048, {{}, {255, 255, 255}}).Raw(std::string(",\0\0\0\0\x01\0\x01\0\0\x02", 11)).bytes();
}

std::string BmpHeader(std::int32_t width, std::int32_t height, int bitCount) {
  readertest::BmpFields fields;
  fields.bitCount = bitCount;
  fields.width = 1;
  fields.height = 1;
  fields.paletteEntries = 2;
  std::string bytes = readertest::MakeBmp(fields);
  std::memcpy(bytes.data() + 18, &width, sizeof width);
  std::memcpy(bytes.data() + 22, &height, sizeof height);
  return bytes.substr(0, 14 + 40 + 8);  // the headers and colours, no pixels
}

// A real JPEG whose frame header claims 65500 x 65500 pixels.
std::string HugeJpeg(const char* corpusFile) {
  std::string bytes = testsupport::readFile(readertest::CorpusDir() / "jpeg" / corpusFile);
  for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
    const auto marker = static_cast<unsigned char>(bytes[i + 1]);
    if (bytes[i] == '\xFF' && (marker == 0xC0 || marker == 0xC2)) {
      bytes.replace(i + 5, 4, "\xFF\xDC\xFF\xDC");
      break;
    }
  }
  return bytes;
}

// A palette picture of one colour: its data deflate to about a thousandth, so the file is
// small and whole, and only its size asks for much.
std::string UniformPng(unsigned width, unsigned height) {
  return readertest::WritePng([&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[] = {{0, 0, 0}, {255, 255, 255}};
    png_set_PLTE(png, info, palette, 2);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(width);
    for (unsigned y = 0; y < height; ++y) png_write_row(png, row.data());
  });
}

std::vector<CraftedFile> CraftedFiles() {
  return {
      {"gif_screen_65535x65535", "GIFPIX.DLL", "GIFPIX.ERR", BigScreenGif(65535, 65535), false, "logical screen too large"},
      {"gif_screen_8000x8000", "GIFPIX.DLL", "GIFPIX.ERR", BigScreenGif(8000, 8000), false, "logical screen too large"},
      {"gif_screen_2048x2048", "GIFPIX.DLL", "GIFPIX.ERR", BigScreenGif(2048, 2048), true, ""},
      {"gif_no_image_data", "GIFPIX.DLL", "GIFPIX.ERR", GifWithoutData(), false, "ran off the end of my bits",
       kSmallHeadroomBytes},
      {"bmp_8bit_65535x65535", "BMPPIX.DLL", "BMPPIX.ERR", BmpHeader(65535, 65535, 8), false, "Unexpected end of file"},
      {"bmp_4bit_widest", "BMPPIX.DLL", "BMPPIX.ERR", BmpHeader(0x7FFFFFFF, 1, 4), false, "Unexpected end of file"},
      {"bmp_8bit_tallest", "BMPPIX.DLL", "BMPPIX.ERR", BmpHeader(1, 0x7FFFFFFF, 8), false, "Unexpected end of file"},
      {"png_8000x8000_whole", "PNGPIX.DLL", "PNGPIX.ERR", UniformPng(8000, 8000), false, "image too large"},
      {"png_2048x2048_whole", "PNGPIX.DLL", "PNGPIX.ERR", UniformPng(2048, 2048), true, ""},
      {"jpeg_baseline_65500x65500", "JPGPIX.DLL", "JPG2BMP.ERR", HugeJpeg("ljt_testorig.jpg"), false, "Memory buffer too small"},
      {"jpeg_progressive_65500x65500", "JPGPIX.DLL", "JPG2BMP.ERR", HugeJpeg("syn_progressive.jpg"), false, "Memory buffer too small"},
  };
}

std::uint64_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

bool MentionsMemory(std::string log) {
  for (char& c : log) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return log.find("memory") != std::string::npos && log.find("memory buffer too small") == std::string::npos;
}

// Runs in the child: exit status 0 when the reader kept within the bound and said what it should.
[[noreturn]] void ReadUnderLimit(const CraftedFile& file, const std::filesystem::path& dir) {
  const auto path = dir / "CRAFTED.IMG";
  testsupport::writeFile(path, file.bytes);
  const HINSTANCE module = LoadLibrary(file.module);
  const auto read = reinterpret_cast<ReadImageFileProc>(GetProcAddress(module, kReadImageFileEntry));
  const std::uint64_t used = AddressSpaceBytes();
  const rlimit limit{used + file.headroom, RLIM_INFINITY};
  if (!read || used == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
  const HGLOBAL block = read(path.c_str());  // the block is not copied: that would take memory too
  const bool image = block != nullptr;
  GlobalFree(block);
  const std::string log = readertest::ReadText(dir / file.log);
  std::fprintf(stderr, "image: %d, log: %s\n", image, log.c_str());
  std::_Exit(image == file.image && log.find(file.logLine) != std::string::npos && !MentionsMemory(log) ? 0 : 1);
}

class MemoryBoundTest : public ::testing::TestWithParam<CraftedFile> {
 protected:
  testsupport::ScopedWorkspace workspace_;
};

TEST_P(MemoryBoundTest, ACraftedHeaderCostsOnlyAFewMegabytes) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(ReadUnderLimit(GetParam(), workspace_.cwd()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Readers, MemoryBoundTest, ::testing::ValuesIn(CraftedFiles()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
