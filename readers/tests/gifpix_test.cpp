// GIFPIX: placement on the screen, interlacing, colour tables and transparency, animations,
// extensions, and the error and message lines of its log.
#include <gtest/gtest.h>

#include <numeric>

#include "readers/tests/readertest.h"

namespace {

using readertest::Dib;
using readertest::GifBuilder;
using readertest::Rgb;

// Entry i is (16i, 16i+1, 16i+2), so entry 3 is 48, 49, 50. The three parts differ, which shows up
// red and blue being exchanged. Up to 16 entries fit a byte: the last is 240, 241, 242.
std::vector<Rgb> Greys(int count) {
  std::vector<Rgb> table;
  for (int i = 0; i < count; ++i) table.push_back(Rgb{BYTE(i * 16), BYTE(i * 16 + 1), BYTE(i * 16 + 2)});
  return table;
}

// Fills the picture with indices below the colour count, shifted from row to row so that a row put
// in its neighbour's place is noticed. With width 23 and 16 colours, row 0 starts with 0 and row 1
// with (23 * 7 + 1) % 16 = 2.
std::vector<BYTE> Pattern(unsigned width, unsigned height, int colours) {
  std::vector<BYTE> pixels(width * height);
  for (unsigned i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>((i * 7 + i / width) % colours);
  return pixels;
}

// Each test builds a GIF in memory, writes it under one fixed name and reads it through the loaded
// module. ErrorLine and MessageLine rebuild the log's lines with that same path, so they fit only
// files written by Write, or the missing file of that name.
class GifReaderTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& bytes) {
    const auto path = workspace_.cwd() / "R5121430.GIF";
    testsupport::writeFile(path, bytes);
    return path;
  }
  // Writes over the file of the call before. The log is not emptied, so a test that compares it
  // after several reads has to clear it in between.
  std::optional<Dib> ReadBytes(const std::string& bytes) { return reader_.Read(Write(bytes)); }
  std::string Log() const { return readertest::ReadText(workspace_.cwd() / "GIFPIX.ERR"); }
  std::string ErrorLine(int number, const char* text) const {
    char line[400];
    // The number is padded to five places, so 110 appears as "#  110", and the line ends in CR LF.
    std::snprintf(line, sizeof line, "%s |  #%5d | %s\r\n", (workspace_.cwd() / "R5121430.GIF").c_str(), number, text);
    return line;
  }
  std::string MessageLine(const std::string& text) const {
    return (workspace_.cwd() / "R5121430.GIF").string() + " | MESSAGE | " + text + "\r\n";
  }

  // Must stay declared before reader_: members are made in this order and destroyed in reverse, so
  // the workspace is there when the module loads and outlasts it.
  testsupport::ScopedWorkspace workspace_;
  readertest::LoadedReader reader_{"GIFPIX.DLL"};
};

TEST_F(GifReaderTest, AScreenSizedImageGivesItsPixelsAndTheGlobalColours) {
  const auto pixels = Pattern(101, 50, 16);
  const auto dib = ReadBytes(GifBuilder("87a").Screen(101, 50, Greys(16)).Image(101, 50, pixels).Trailer().bytes());
  ASSERT_TRUE(dib);
  // 1064 is the 40-byte header and 256 colours of 4 bytes, however few the GIF has. Rows are
  // padded to a multiple of four, so 101 pixels take 104 bytes.
  EXPECT_EQ(dib->bytes().size(), 1064u + 104u * 50u);
  const BITMAPINFOHEADER h = dib->header();
  EXPECT_EQ(h.biWidth, 101);
  EXPECT_EQ(h.biHeight, 50);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biClrUsed, 16u);
  EXPECT_EQ(h.biClrImportant, 16u);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 101; ++x) ASSERT_EQ(dib->pixel(x, y), pixels[y * 101 + x]) << x << "," << y;
  // The three padding bytes of a row are zero, not left as they were.
  EXPECT_EQ(dib->row(0).substr(101), std::string(3, '\0'));
  EXPECT_TRUE(readertest::SameColour(dib->colour(3), 48, 49, 50));
  // The first entry after the sixteen in use: the rest of the 256 entries is zero.
  EXPECT_TRUE(readertest::SameColour(dib->colour(16), 0, 0, 0));
  EXPECT_EQ(Log(), "");
}

TEST_F(GifReaderTest, ASmallerImageSitsInTheTopLeftCornerAndTheRestIsIndexZero) {
  const auto pixels = std::vector<BYTE>(100 * 80, 9);
  const auto dib = ReadBytes(GifBuilder().Screen(320, 240, Greys(16)).Image(100, 80, pixels).Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biWidth, 320);
  EXPECT_EQ(dib->bytes().size(), 1064u + 320u * 240u);
  // The image covers columns 0 to 99 and rows 0 to 79. The five points are its first and last
  // pixel, the nearest ones to its right and below it, and the far corner of the screen.
  EXPECT_EQ(dib->pixel(0, 0), 9);
  EXPECT_EQ(dib->pixel(99, 79), 9);
  EXPECT_EQ(dib->pixel(100, 0), 0);
  EXPECT_EQ(dib->pixel(0, 80), 0);
  EXPECT_EQ(dib->pixel(319, 239), 0);
}

TEST_F(GifReaderTest, ALargerImageIsCutToTheScreen) {
  const auto pixels = Pattern(30, 15, 16);
  const auto dib = ReadBytes(GifBuilder().Screen(20, 10, Greys(16)).Image(30, 15, pixels).Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biWidth, 20);
  EXPECT_EQ(dib->header().biHeight, 10);
  for (int y = 0; y < 10; ++y) {
    // The source rows are still 30 pixels long. The ten on the right must be decoded and dropped,
    // or each following row would start too early.
    for (int x = 0; x < 20; ++x) ASSERT_EQ(dib->pixel(x, y), pixels[y * 30 + x]) << x << "," << y;
    // 20 is already a multiple of four, so these rows have no padding.
    EXPECT_EQ(dib->row(y).substr(20), "");
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(GifReaderTest, InterlacedImagesGiveTheSamePixelsAsTheirPlainTwins) {
  // The passes of an interlaced GIF start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2.
  // Heights below 5 leave passes empty: 3 rows use only the first, third and fourth. From 9 rows
  // on, the first pass has more than one row.
  for (unsigned height : {1u, 2u, 3u, 5u, 13u, 17u}) {
    const auto pixels = Pattern(23, height, 16);
    const auto plain = ReadBytes(GifBuilder().Screen(23, height, Greys(16)).Image(23, height, pixels).Trailer().bytes());
    const auto interlaced =
        ReadBytes(GifBuilder().Screen(23, height, Greys(16)).Image(23, height, pixels, true).Trailer().bytes());
    ASSERT_TRUE(plain && interlaced) << height;
    EXPECT_EQ(plain->bytes(), interlaced->bytes()) << height;
  }
}

TEST_F(GifReaderTest, AnInterlacedImageOfThreeRowsIsStoredAsRowsZeroTwoOne) {
  GifBuilder gif;
  // The descriptor is written by hand, so that the expected row order does not rest on the
  // interlacing done by Image(), as the test above does.
  gif.Screen(4, 3, Greys(16)).Raw(",").Raw(std::string("\0\0\0\0\x04\0\x03\0\x40\x04", 10));
  // Stored rows: all 1, all 2, all 3 -> picture rows 0, 2, 1.
  gif.AppendSubBlocks(GifBuilder::Encode({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, 4));
  const auto dib = ReadBytes(gif.Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->row(0), std::string(4, '\x01'));
  EXPECT_EQ(dib->row(1), std::string(4, '\x03'));
  EXPECT_EQ(dib->row(2), std::string(4, '\x02'));
}

// After the change black stands for the transparent entry alone: entry 5 becomes 0, 0, 0, and
// entry 7, which was black, moves to 1, 1, 1 so as not to be taken for it.
TEST_F(GifReaderTest, TransparencyTurnsTheTransparentEntryBlackAndBlackIntoOneOneOne) {
  auto table = Greys(16);
  table[5] = Rgb{200, 100, 50};
  table[7] = Rgb{0, 0, 0};
  const auto dib = ReadBytes(
      GifBuilder().Screen(2, 2, table).GraphicControl(5).Image(2, 2, {0, 5, 7, 1}).Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_TRUE(readertest::SameColour(dib->colour(5), 0, 0, 0));
  EXPECT_TRUE(readertest::SameColour(dib->colour(7), 1, 1, 1));
  EXPECT_TRUE(readertest::SameColour(dib->colour(0), 0, 1, 2));
  EXPECT_TRUE(readertest::SameColour(dib->colour(1), 16, 17, 18));
  // Only the colour table changes; the pixel keeps its index 5.
  EXPECT_EQ(dib->pixel(1, 0), 5);
}

// The count stays the global 16 though the local table has four entries. Transparency leaves a
// local table alone: entry 2 keeps its colour and the black entry 1 stays black. Entry 4, past the
// local table, is zero and not the global 64, 65, 66.
TEST_F(GifReaderTest, ALocalTableIsUsedAsItIsUpToTheGlobalCount) {
  const std::vector<Rgb> local{{10, 20, 30}, {0, 0, 0}, {40, 50, 60}, {70, 80, 90}};
  const auto dib = ReadBytes(
      GifBuilder().Screen(2, 1, Greys(16)).GraphicControl(2).Image(2, 1, {2, 3}, false, local).Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biClrUsed, 16u);
  EXPECT_TRUE(readertest::SameColour(dib->colour(1), 0, 0, 0));
  EXPECT_TRUE(readertest::SameColour(dib->colour(2), 40, 50, 60));
  EXPECT_TRUE(readertest::SameColour(dib->colour(4), 0, 0, 0));
}

TEST_F(GifReaderTest, WithoutAGlobalTableTheScreenFlagsStillGiveTheColourCount) {
  // The size field 7 means 2 << 7 = 256 colours, even with no global table behind it. The 16 local
  // colours fill entries 0 to 15 and the rest stay zero.
  const auto dib = ReadBytes(GifBuilder().Screen(2, 1, {}, 0, 7).Image(2, 1, {1, 2}, false, Greys(16)).Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biClrUsed, 256u);
  EXPECT_TRUE(readertest::SameColour(dib->colour(15), 240, 241, 242));
  EXPECT_TRUE(readertest::SameColour(dib->colour(16), 0, 0, 0));
}

TEST_F(GifReaderTest, TheFirstImageOfAnAnimationIsReturnedAndTheOthersAreDropped) {
  GifBuilder gif;
  gif.Screen(8, 4, Greys(16)).Image(8, 4, std::vector<BYTE>(32, 3));
  // The later images differ in transparency, pixels and colour table, so that anything taken over
  // from them shows. A transparent entry 3 would have turned black in the result.
  gif.GraphicControl(3).Image(8, 4, Pattern(8, 4, 16)).Image(8, 4, std::vector<BYTE>(32, 4), false, Greys(4));
  const auto dib = ReadBytes(gif.Trailer().bytes());
  ASSERT_TRUE(dib);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(dib->row(y), std::string(8, '\x03'));
  EXPECT_TRUE(readertest::SameColour(dib->colour(3), 48, 49, 50));  // transparency came later
  EXPECT_EQ(Log(), "");
}

// None of these stops the reading; each leaves one line, in file order. A comment is logged with
// its text, the other extensions only by their kind, and an unknown one by its label in hex.
TEST_F(GifReaderTest, ExtensionsAndStrayBytesAreLoggedAsMessages) {
  GifBuilder gif;
  gif.Screen(1, 1, Greys(2), 50).Extension(0xFE, {"made by hand"}).Extension(0xFF, {"NETSCAPE2.0", "\x01\0\0"});
  gif.Extension(0x01, {"text"}).Extension(0x2A, {}).Raw("\x07").Image(1, 1, {1}).Trailer();
  const auto dib = ReadBytes(gif.bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(Log(), MessageLine("warning - non-square pixels") + MessageLine("gif comment: made by hand") +
                       MessageLine("got a 'Application Extension' extension") +
                       MessageLine("got a 'Plain Text Extension' extension") +
                       MessageLine("got a 'UNKNOWN (0x2a)' extension") +
                       MessageLine("bogus character 0x07, ignoring"));
}

TEST_F(GifReaderTest, SquarePixelsAreNotMentioned) {
  // The ratio is (value + 15) / 64, so 49 means square pixels, while the 50 of the test above
  // gives 65 / 64.
  EXPECT_TRUE(ReadBytes(GifBuilder().Screen(1, 1, Greys(2), 49).Image(1, 1, {1}).Trailer().bytes()));
  EXPECT_EQ(Log(), "");
}

TEST_F(GifReaderTest, SurplusImageDataIsReportedAndTheImageKept) {
  GifBuilder gif;
  // The descriptor promises two pixels and the data below holds three, so the third is the
  // surplus.
  gif.Screen(2, 1, Greys(16)).Raw(std::string(",\0\0\0\0\x02\0\x01\0\0\x04", 11));
  gif.AppendSubBlocks(GifBuilder::Encode({1, 2, 3}, 4));
  const auto dib = ReadBytes(gif.Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->pixel(1, 0), 2);
  // Only the beginning of the log is compared; more lines may follow it.
  EXPECT_EQ(Log().substr(0, MessageLine("too much input data, ignoring extra...").size()),
            MessageLine("too much input data, ignoring extra..."));
}

struct FailingCase {
  const char* name;
  std::string bytes;
  int number;
  const char* text;
};

// The offsets used below rest on this layout: 13 bytes of signature and screen descriptor, 48 of
// colours (16 * 3), 10 of image descriptor, then the code size at offset 71.
std::string ValidGif() { return GifBuilder().Screen(4, 4, Greys(16)).Image(4, 4, Pattern(4, 4, 16)).Trailer().bytes(); }

TEST_F(GifReaderTest, BrokenFilesGiveNoImageAndTheirErrorLine) {
  const std::string valid = ValidGif();
  std::string bigCodeSize = valid;
  // Overwrites the code size. With 12, the first codes would already need 13 bits.
  bigCodeSize[13 + 48 + 10] = 12;
  // Each case breaks the file at one step of the reading, and the number and text tell at which.
  // The cuts are counted from the start of the valid file: 13 + 48 + 5 leaves half of the image
  // descriptor, and 13 + 48 + 10 ends just before the code size.
  const FailingCase cases[] = {
      {"fewer than 6 bytes", "GIF8", 265, "Error reading magic number"},
      {"a PNG file", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 269, "not a GIF file"},
      {"version 90a", "GIF90a" + valid.substr(6), 275, "bad version number, not '87a' or '89a'"},
      {"cut in the screen descriptor", valid.substr(0, 10), 278, "failed to read screen descriptor"},
      {"a screen without pixels", "GIF89a" + std::string("\0\0\x04\0\0\0\0;", 8), 278, "failed to read screen descriptor"},
      {"a screen of 65535 x 65535 (a 4 GB block)", GifBuilder().Screen(65535, 65535, Greys(2)).Image(1, 1, {1}).Trailer().bytes(),
       279, "logical screen too large"},
      {"a screen one row beyond 2048 x 2048", GifBuilder().Screen(2048, 2049, Greys(2)).Image(1, 1, {1}).Trailer().bytes(),
       279, "logical screen too large"},
      {"trailer before any image", GifBuilder().Screen(4, 4, Greys(16)).Trailer().bytes(), 306, "Not enough images in file"},
      {"no trailer", valid.substr(0, valid.size() - 1), 302, "EOF / read error on image data"},
      {"extension without a label", GifBuilder().Screen(4, 4, Greys(16)).Raw("!").bytes(), 313,
       "OF / read error on extention function code"},
      {"cut in the image descriptor", valid.substr(0, 13 + 48 + 5), 328, "couldn't read left/top/width/height"},
      {"no code size", valid.substr(0, 13 + 48 + 10), 646, "EOF / read error on image data"},
      {"code size beyond the 12-bit table", bigCodeSize, 650, "bad LZW minimum code size"},
  };
  for (const auto& c : cases) {
    // The reader appends, so the line of the case before would otherwise still be there.
    testsupport::writeFile(workspace_.cwd() / "GIFPIX.ERR", "");
    EXPECT_FALSE(ReadBytes(c.bytes)) << c.name;
    const std::string log = Log();
    const std::string line = ErrorLine(c.number, c.text);
    // Only the end of the log is compared, since other lines may come before the error. A log
    // shorter than the line is taken whole, as a start beyond its end would make substr throw.
    EXPECT_EQ(log.substr(log.size() >= line.size() ? log.size() - line.size() : 0), line) << c.name << "\n" << log;
  }
}

TEST_F(GifReaderTest, ColourTablesCutShortLogBothLines) {
  const std::string valid = ValidGif();
  // Leaves 20 of the 48 colour bytes. The failure is logged twice, first where the table is read
  // and then by the step that needed it; the second line tells a global table from a local one.
  EXPECT_FALSE(ReadBytes(valid.substr(0, 13 + 20)));
  EXPECT_EQ(Log(), ErrorLine(362, "bad colormap") + ErrorLine(289, "error reading global colormap"));
  testsupport::writeFile(workspace_.cwd() / "GIFPIX.ERR", "");
  const std::string local = GifBuilder().Screen(4, 4, Greys(16)).Image(4, 4, Pattern(4, 4, 4), false, Greys(4)).bytes();
  // Leaves 5 of the 12 bytes of the local table, after the whole global table and the image
  // descriptor.
  EXPECT_FALSE(ReadBytes(local.substr(0, 13 + 48 + 10 + 5)));
  EXPECT_EQ(Log(), ErrorLine(362, "bad colormap") + ErrorLine(341, "error reading local colormap"));
}

// The block is the screen's size, whatever the image: 2048 x 2048 (4 MB) is the largest taken.
TEST_F(GifReaderTest, AScreenOfTheLargestSizeIsTaken) {
  // The image has just two pixels, so the file stays tiny while the block takes its full size from
  // the screen.
  const auto dib = ReadBytes(GifBuilder().Screen(2048, 2048, Greys(2)).Image(2, 1, {1, 0}).Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bytes().size(), packed_dib::BlockSize(2048, 2048));
  EXPECT_EQ(dib->pixel(0, 0), 1);
  EXPECT_EQ(dib->pixel(2047, 2047), 0);
  EXPECT_EQ(Log(), "");
}

// Image data that stops without an end code leaves a pixel short: the bits ran out.
TEST_F(GifReaderTest, ImageDataEndingBeforeItsPixelsGivesNoImage) {
  GifBuilder gif;
  gif.Screen(8, 8, Greys(16)).Raw(std::string(",\0\0\0\0\x08\0\x08\0\0\x04", 11));
  std::string data = GifBuilder::Encode(Pattern(8, 8, 16), 4);
  // Half the data lacks the end code as well as the later pixels. This sets it apart from data
  // that ends early but with an end code, which the next test shows to be accepted.
  gif.AppendSubBlocks(data.substr(0, data.size() / 2));
  EXPECT_FALSE(ReadBytes(gif.Trailer().bytes()));
  EXPECT_NE(Log().find(ErrorLine(489, "ran off the end of my bits")), std::string::npos) << Log();
}

// An end code before the last row: the rows never decoded stay at index 0.
TEST_F(GifReaderTest, AnEarlyEndCodeKeepsTheDecodedRows) {
  GifBuilder gif;
  gif.Screen(4, 4, Greys(16)).Raw(std::string(",\0\0\0\0\x04\0\x04\0\0\x04", 11));
  // Eight pixels of sixteen: rows 0 and 1 are filled, and the end code then comes where row 2
  // would begin.
  gif.AppendSubBlocks(GifBuilder::Encode(std::vector<BYTE>(8, 6), 4));
  const auto dib = ReadBytes(gif.Trailer().bytes());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->row(1), std::string(4, '\x06'));
  EXPECT_EQ(dib->row(2), std::string(4, '\0'));
  EXPECT_EQ(Log(), "");
}

TEST_F(GifReaderTest, AMissingFileLogsThatItCannotBeOpened) {
  // Nothing has been written yet, so the file of the fixed name does not exist in the new
  // workspace.
  EXPECT_FALSE(reader_.Read(workspace_.cwd() / "R5121430.GIF"));
  EXPECT_EQ(Log(), ErrorLine(110, "Can't open file"));
}

}  // namespace
