// PNGPIX: every corpus picture against libpng's own decoding, interlaced twins, transparency as
// the white layer key, quantised truecolour, damaged and oversized files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "readers/tests/pngtestfiles.h"
#include "readers/tests/readertest.h"

namespace {

namespace fs = std::filesystem;
using readertest::Dib;
using readertest::MakePng;
using readertest::PngFields;
using readertest::RgbaPicture;

struct Rgb {
  int red{0}, green{0}, blue{0};
  bool operator==(const Rgb&) const = default;
};

Rgb PixelColour(const Dib& dib, unsigned x, unsigned y) {
  const RGBQUAD c = dib.colour(dib.pixel(static_cast<int>(x), static_cast<int>(y)));
  return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}

// What the reader must show for a decoded pixel: its colour, or white where it is transparent.
Rgb Shown(const BYTE* rgba) { return rgba[3] < 128 ? Rgb{255, 255, 255} : Rgb{rgba[0], rgba[1], rgba[2]}; }

int Distance(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

fs::path PngCorpus() { return readertest::CorpusDir() / "png"; }

std::vector<fs::path> CorpusPictures() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(PngCorpus()))
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class PngReaderTest : public ::testing::Test {
 protected:
  std::optional<Dib> ReadBytes(const std::string& bytes) {
    const fs::path file = workspace_.cwd() / "R6121430.PNG";
    testsupport::writeFile(file, bytes);
    return reader_.Read(file);
  }
  std::string Log() const { return readertest::ReadText(workspace_.cwd() / "PNGPIX.ERR"); }

  testsupport::ScopedWorkspace workspace_;
  readertest::LoadedReader reader_{"PNGPIX.DLL"};
};

// Palette pictures and grey ones of up to 8 bits (16-bit grey is 8-bit grey once reduced) show
// every pixel exactly; quantised truecolour stays close. The richest corpus pictures spread
// 1024 colours over a whole face of the colour cube; 256 colours leave them an average squared
// distance of about 65 (about 4.7 levels a channel).
TEST_F(PngReaderTest, EveryCorpusPictureShowsTheColoursLibpngDecodes) {
  for (const fs::path& file : CorpusPictures()) {
    SCOPED_TRACE(file.filename().string());
    const std::optional<RgbaPicture> decoded = readertest::DecodeRgba(file);
    ASSERT_TRUE(decoded);
    const auto dib = reader_.Read(file);
    ASSERT_TRUE(dib);
    ASSERT_EQ(dib->header().biWidth, static_cast<int>(decoded->width));
    ASSERT_EQ(dib->header().biHeight, static_cast<int>(decoded->height));
    ASSERT_LE(dib->header().biClrUsed, 256u);
    const bool truecolour = (decoded->colourType & PNG_COLOR_MASK_COLOR) && decoded->colourType != PNG_COLOR_TYPE_PALETTE;
    int worst = 0;
    double squares = 0;
    for (unsigned y = 0; y < decoded->height; ++y) {
      for (unsigned x = 0; x < decoded->width; ++x) {
        ASSERT_LT(dib->pixel(static_cast<int>(x), static_cast<int>(y)), dib->header().biClrUsed);
        const Rgb expected = Shown(decoded->at(x, y));
        const Rgb got = PixelColour(*dib, x, y);
        if (!truecolour) {
          ASSERT_EQ(got, expected) << x << "," << y;
        }
        worst = std::max(worst, Distance(got, expected));
        squares += std::pow(got.red - expected.red, 2) + std::pow(got.green - expected.green, 2) +
                   std::pow(got.blue - expected.blue, 2);
      }
    }
    EXPECT_LE(worst, 24);
    EXPECT_LE(squares / (decoded->width * decoded->height), 75.0);
  }
  EXPECT_EQ(Log(), "");
}

// The interlaced copies decode to the same block as the plain files; where the copy's palette
// lists the colours in another order, the table and indices are the file's own, so there every
// pixel shows the same colour.
TEST_F(PngReaderTest, InterlacedCopiesGiveThePlainPicture) {
  int sameBlocks = 0;
  for (const fs::path& file : CorpusPictures()) {
    const std::string name = file.filename().string();
    if (name.rfind("pngs_i", 0) != 0) continue;
    SCOPED_TRACE(name);
    const auto interlaced = reader_.Read(file);
    const auto plain = reader_.Read(PngCorpus() / ("pngs_" + name.substr(6)));
    ASSERT_TRUE(interlaced && plain);
    const bool palette = name.find("3p") != std::string::npos;
    if (!palette) {
      EXPECT_EQ(interlaced->bytes(), plain->bytes());
      ++sameBlocks;
      continue;
    }
    ASSERT_EQ(interlaced->bytes().size(), plain->bytes().size());
    for (unsigned y = 0; y < 32; ++y)
      for (unsigned x = 0; x < 32; ++x) ASSERT_EQ(PixelColour(*interlaced, x, y), PixelColour(*plain, x, y));
  }
  EXPECT_EQ(sameBlocks, 20);
}

TEST_F(PngReaderTest, AlphaBelowOneHalfIsTheWhiteKeyAndAboveItTheColourItself) {
  PngFields fields;
  fields.width = 4;
  fields.height = 1;
  fields.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  fields.rows = {10, 20, 30, 0, 10, 20, 30, 127, 10, 20, 30, 128, 40, 50, 60, 255};
  const auto dib = ReadBytes(MakePng(fields));
  ASSERT_TRUE(dib);
  EXPECT_EQ(PixelColour(*dib, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelColour(*dib, 1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelColour(*dib, 2, 0), (Rgb{10, 20, 30}));
  EXPECT_EQ(PixelColour(*dib, 3, 0), (Rgb{40, 50, 60}));
  EXPECT_EQ(dib->header().biClrUsed, 3u);  // white, the two colours
}

TEST_F(PngReaderTest, PaletteTransparencyTurnsItsEntriesWhiteAndKeepsTheIndices) {
  PngFields fields;
  fields.width = 3;
  fields.height = 1;
  fields.colourType = PNG_COLOR_TYPE_PALETTE;
  fields.palette = {{0, 0, 0}, {200, 0, 0}, {0, 0, 200}};
  fields.paletteAlpha = {255, 0, 100};
  fields.rows = {2, 1, 0};
  const auto dib = ReadBytes(MakePng(fields));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biClrUsed, 3u);
  EXPECT_EQ(std::string(dib->row(0), 0, 3), std::string("\x02\x01\x00", 3));
  EXPECT_TRUE(readertest::SameColour(dib->colour(0), 0, 0, 0));
  EXPECT_TRUE(readertest::SameColour(dib->colour(1), 255, 255, 255));
  EXPECT_TRUE(readertest::SameColour(dib->colour(2), 255, 255, 255));
}

TEST_F(PngReaderTest, GreyPicturesIndexTheirLevelsAndTransparencyTakesTheTopLevel) {
  PngFields fields;
  fields.width = 4;
  fields.height = 1;
  fields.colourType = PNG_COLOR_TYPE_GRAY;
  fields.bitDepth = 2;
  fields.rows = {0b00011011};  // levels 0, 1, 2, 3
  png_color_16 transparent{};
  transparent.gray = 1;
  fields.transparentColour = transparent;
  const auto dib = ReadBytes(MakePng(fields));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biClrUsed, 4u);
  EXPECT_EQ(std::string(dib->row(0), 0, 4), std::string("\x00\x03\x02\x03", 4));
  EXPECT_TRUE(readertest::SameColour(dib->colour(1), 85, 85, 85));
  EXPECT_TRUE(readertest::SameColour(dib->colour(2), 170, 170, 170));
}

// A ramp of 4096 colours with a transparent corner: at most 256 colours, nearly all of them
// used, every pixel within a step of 4 x 4 pixels of its colour, and the corner exactly white.
TEST_F(PngReaderTest, RichTruecolourIsQuantisedAndTransparencyStaysExactlyWhite) {
  PngFields fields;
  fields.width = 64;
  fields.height = 64;
  fields.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x) {
      const bool corner = x < 8 && y < 8;
      fields.rows.insert(fields.rows.end(), {static_cast<BYTE>(x * 4), static_cast<BYTE>(y * 4),
                                             static_cast<BYTE>(255 - x * 2), static_cast<BYTE>(corner ? 0 : 255)});
    }
  const auto dib = ReadBytes(MakePng(fields));
  ASSERT_TRUE(dib);
  EXPECT_LE(dib->header().biClrUsed, 256u);
  EXPECT_GT(dib->header().biClrUsed, 200u);
  std::set<BYTE> used;
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x) {
      const bool corner = x < 8 && y < 8;
      const Rgb expected = corner ? Rgb{255, 255, 255} : Rgb{int(x * 4), int(y * 4), int(255 - x * 2)};
      if (corner) {
        ASSERT_EQ(PixelColour(*dib, x, y), expected);
      }
      ASSERT_LE(Distance(PixelColour(*dib, x, y), expected), 16) << x << "," << y;
      used.insert(dib->pixel(static_cast<int>(x), static_cast<int>(y)));
    }
  EXPECT_GT(used.size(), 200u);
}

TEST_F(PngReaderTest, TruecolourOfFewColoursKeepsThemExactlyInOrderOfAppearance) {
  PngFields fields;
  fields.width = 3;
  fields.height = 2;
  fields.rows = {9, 8, 7, 1, 2, 3, 9, 8, 7, 255, 255, 255, 1, 2, 3, 0, 0, 0};
  const auto dib = ReadBytes(MakePng(fields));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biClrUsed, 4u);
  EXPECT_TRUE(readertest::SameColour(dib->colour(0), 9, 8, 7));
  EXPECT_TRUE(readertest::SameColour(dib->colour(1), 1, 2, 3));
  EXPECT_TRUE(readertest::SameColour(dib->colour(2), 255, 255, 255));
  EXPECT_TRUE(readertest::SameColour(dib->colour(3), 0, 0, 0));
  EXPECT_EQ(std::string(dib->row(1), 0, 3), std::string("\x02\x01\x03", 3));
}

// A truecolour picture made pixel by pixel: its fields and what the reader must show.
struct MadePicture {
  PngFields fields;
  std::vector<Rgb> shown;  // rows top first
  std::vector<bool> exact;  // pixels that must show exactly: transparent or white ones
};

using PixelMaker = std::array<BYTE, 4> (*)(unsigned x, unsigned y, unsigned width);

MadePicture MakePicture(unsigned width, unsigned height, bool alpha, bool interlaced, PixelMaker make) {
  MadePicture picture;
  picture.fields.width = width;
  picture.fields.height = height;
  picture.fields.colourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  picture.fields.interlaced = interlaced;
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      const std::array<BYTE, 4> rgba = make(x, y, width);
      picture.fields.rows.insert(picture.fields.rows.end(), rgba.begin(), rgba.begin() + (alpha ? 4 : 3));
      const BYTE opacity = alpha ? rgba[3] : 255;
      const BYTE pixel[4] = {rgba[0], rgba[1], rgba[2], opacity};
      picture.shown.push_back(Shown(pixel));
      picture.exact.push_back(picture.shown.back() == Rgb{255, 255, 255});
    }
  return picture;
}

// Every pixel a colour of its own, counted along the rows: the first row passes 256 colours in
// its middle, a row far down passes 65535 in its middle. A transparent corner and scattered
// white pixels must stay exactly white through both.
std::array<BYTE, 4> EveryPixelItsOwnColour(unsigned x, unsigned y, unsigned width) {
  const unsigned i = y * width + x;
  if (i % 997 == 500) return {255, 255, 255, 255};
  return {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), static_cast<BYTE>(40 * (i >> 16)),
          static_cast<BYTE>(x < 16 && y < 16 ? 0 : 255)};
}

// Runs of nine pixels, a new colour for each: thousands of colours in long runs.
std::array<BYTE, 4> ManyColoursInRuns(unsigned x, unsigned y, unsigned) {
  return {static_cast<BYTE>(x / 9), static_cast<BYTE>(6 * y), 128, 255};
}

// Pictures richer than 256 colours, and richer than the 65536 colours the reader tells apart at
// full resolution, are quantised: every pixel near its colour, wherever in the picture it lies
// (before or after the reader changes its resolution), and white exactly white.
TEST_F(PngReaderTest, RichPicturesKeepEveryPixelNearItsColour) {
  const struct {
    const char* name;
    unsigned width, height;
    bool alpha, interlaced;
    PixelMaker make;
  } cases[] = {
      {"every pixel its own colour", 300, 250, false, false, EveryPixelItsOwnColour},
      {"every pixel its own colour, with alpha", 300, 250, true, false, EveryPixelItsOwnColour},
      {"every pixel its own colour, interlaced", 300, 250, false, true, EveryPixelItsOwnColour},
      {"many colours in long runs", 2003, 40, false, false, ManyColoursInRuns},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MadePicture picture = MakePicture(c.width, c.height, c.alpha, c.interlaced, c.make);
    const auto dib = ReadBytes(MakePng(picture.fields));
    ASSERT_TRUE(dib);
    EXPECT_LE(dib->header().biClrUsed, 256u);
    double squares = 0;
    for (unsigned y = 0; y < c.height; ++y)
      for (unsigned x = 0; x < c.width; ++x) {
        const std::size_t i = std::size_t{y} * c.width + x;
        const Rgb got = PixelColour(*dib, x, y);
        if (picture.exact[i]) {
          ASSERT_EQ(got, picture.shown[i]) << x << "," << y;
        }
        ASSERT_LE(Distance(got, picture.shown[i]), 24) << x << "," << y;
        squares += std::pow(got.red - picture.shown[i].red, 2) + std::pow(got.green - picture.shown[i].green, 2) +
                   std::pow(got.blue - picture.shown[i].blue, 2);
      }
    EXPECT_LE(squares / (c.width * c.height), 75.0);
  }
  EXPECT_EQ(Log(), "");
}

// Bands of a few colours, as in radar pictures, keep their colours exactly, whatever the band
// lengths and the row ends; a row of all different colours between them changes nothing.
std::array<BYTE, 4> BandsWithANoisyRow(unsigned x, unsigned y, unsigned) {
  static constexpr std::array<BYTE, 4> kBands[] = {{255, 255, 255, 255}, {150, 200, 255, 255}, {0, 120, 255, 0},
                                                   {0, 200, 0, 200},     {255, 255, 0, 255},   {200, 0, 0, 255}};
  if (y == 4) return {static_cast<BYTE>(x), 0, 50, 255};
  return kBands[(x + 3 * y) / 13 % 6];
}

TEST_F(PngReaderTest, FlatPicturesKeepTheirColoursExactly) {
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
    const MadePicture picture = MakePicture(101, 9, alpha, false, BandsWithANoisyRow);
    const auto dib = ReadBytes(MakePng(picture.fields));
    ASSERT_TRUE(dib);
    for (unsigned y = 0; y < 9; ++y)
      for (unsigned x = 0; x < 101; ++x) ASSERT_EQ(PixelColour(*dib, x, y), picture.shown[y * 101 + x]) << x << "," << y;
    // Six band colours (the transparent one white, like the first) and the noisy row's 101.
    EXPECT_EQ(dib->header().biClrUsed, alpha ? 106u : 107u);
  }
}

std::string Corrupted(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
  return bytes;
}

std::string WithSize(std::string bytes, std::uint32_t width, std::uint32_t height) {
  // IHDR's fields and its CRC, written again so that only the size is wrong.
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  const std::uint32_t crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return bytes;
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  const char* logText;
};

TEST_F(PngReaderTest, DamagedFilesGiveNoImageAndTheirLogLine) {
  const std::string good = readertest::ReadText(PngCorpus() / "pngs_basn2c08.png");
  ASSERT_GT(good.size(), 100u);
  const std::string idat = "IDAT";
  const std::size_t idatData = good.find(idat) + 4;
  const std::size_t iend = good.find("IEND") - 4;
  const DamagedCase cases[] = {
      {"empty file", "", "not a PNG file"},
      {"signature only", good.substr(0, 8), "unexpected end of file"},
      {"GIF named .PNG", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "not a PNG file"},
      {"cut in the header", good.substr(0, 20), "unexpected end of file"},
      {"cut in the image data", good.substr(0, idatData + 30), "unexpected end of file"},
      {"cut before the end chunk", good.substr(0, iend), "unexpected end of file"},
      {"bad CRC of the header", Corrupted(good, 30), "IHDR: CRC error"},
      {"bad CRC of the image data", Corrupted(good, iend - 1), "IDAT: CRC error"},
      // The data are inflated as they come, so the damage is found before the chunk's CRC.
      {"damaged image data", Corrupted(good, idatData + 40), "IDAT: incorrect data check"},
  };
  for (const auto& c : cases) {
    testsupport::writeFile(workspace_.cwd() / "PNGPIX.ERR", "");
    EXPECT_FALSE(ReadBytes(c.bytes)) << c.name;
    const std::string path = (workspace_.cwd() / "R6121430.PNG").string();
    EXPECT_EQ(Log(), path + " | ERROR | " + c.logText + "\r\n") << c.name;
  }
}

// The block may not pass the GIF reader's largest one (2048 x 2048), and a file cannot hold
// more image data than deflate can pack into it: both are refused from the header, before any
// allocation.
TEST_F(PngReaderTest, OversizedPicturesAreRefusedFromTheHeader) {
  const std::string good = readertest::ReadText(PngCorpus() / "pngs_basn0g08.png");
  const struct {
    std::uint32_t width, height;
    const char* logText;
  } cases[] = {
      {70000, 70000, "image too large"},
      {65536, 65536, "image too large"},
      {20000, 20000, "image too large"},
      {2049, 2048, "image too large"},
      {2048, 2048, "file too short for its image data"},
  };
  for (const auto& c : cases) {
    testsupport::writeFile(workspace_.cwd() / "PNGPIX.ERR", "");
    EXPECT_FALSE(ReadBytes(WithSize(good, c.width, c.height))) << c.width;
    const std::string path = (workspace_.cwd() / "R6121430.PNG").string();
    EXPECT_EQ(Log(), path + " | ERROR | " + c.logText + "\r\n") << c.width;
  }
}

TEST_F(PngReaderTest, LibraryWarningsAreMessagesAndKeepTheImage) {
  std::string file = readertest::ReadText(PngCorpus() / "pngs_basn0g08.png");
  // An unknown ancillary chunk with a bad CRC is dropped with a warning.
  const std::string chunk = std::string("\0\0\0\x01tEXt", 8) + "x" + std::string("\0\0\0\0", 4);
  file.insert(33, chunk);
  const auto dib = ReadBytes(file);
  ASSERT_TRUE(dib);
  const std::string path = (workspace_.cwd() / "R6121430.PNG").string();
  EXPECT_EQ(Log(), path + " | MESSAGE | tEXt: CRC error\r\n");
}

TEST_F(PngReaderTest, AMissingFileLogsThatItCannotBeOpened) {
  EXPECT_FALSE(reader_.Read(workspace_.cwd() / "MISSING.PNG"));
  EXPECT_EQ(Log(), (workspace_.cwd() / "MISSING.PNG").string() + " | ERROR | Can't open file\r\n");
}

}  // namespace
