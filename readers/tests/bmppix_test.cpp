// BMPPIX: accepted kinds, widening, header fields, refused kinds and their log lines.
#include <gtest/gtest.h>

#include "readers/tests/readertest.h"

namespace {

using readertest::BmpFields;
using readertest::Dib;
using readertest::MakeBmp;

// Each test writes a file into its own workspace, has the loaded library read it, then compares
// the returned block and the text of the log in the same directory.
class BmpReaderTest : public ::testing::Test {
 protected:
  // Writes to the same name on each call, so a test that reads several files replaces the one
  // before. Empty when the reader gives no image.
  std::optional<Dib> ReadBytes(const std::string& bytes) {
    testsupport::writeFile(workspace_.cwd() / "IMAGE.BMP", bytes);
    return reader_.Read(workspace_.cwd() / "IMAGE.BMP");
  }
  std::string Log() const { return readertest::ReadText(workspace_.cwd() / "BMPPIX.ERR"); }

  // Declared before reader_, so the workspace exists before the library is loaded and is removed
  // after the reader is destroyed.
  testsupport::ScopedWorkspace workspace_;
  readertest::LoadedReader reader_{"BMPPIX.DLL"};
};

TEST_F(BmpReaderTest, EightBitRowsAreCopiedWithZeroPaddingAndTheDefaultColourCount) {
  BmpFields fields;
  fields.width = 101;
  fields.height = 50;
  fields.clrUsed = 0;
  fields.paletteEntries = 256;
  // The largest value is 100 * 2 + 49 = 249, so no pixel wraps round in its byte.
  fields.pixel = [](int x, int y) { return static_cast<BYTE>(x * 2 + y); };
  const auto dib = ReadBytes(MakeBmp(fields));
  ASSERT_TRUE(dib);
  // 1064 is the 40-byte header plus 256 colours of 4 bytes; a row of 101 pixels is padded to 104,
  // the next multiple of four.
  EXPECT_EQ(dib->bytes().size(), 1064u + 104u * 50u);
  const BITMAPINFOHEADER h = dib->header();
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 101);
  EXPECT_EQ(h.biHeight, 50);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(h.biXPelsPerMeter, 2835);
  for (int y : {0, 17, 49}) {
    const std::string row = dib->row(49 - y);  // file rows are bottom first
    for (int x = 0; x < 101; ++x) ASSERT_EQ(static_cast<BYTE>(row[x]), fields.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(row.substr(101), std::string(3, '\0'));
  }
  EXPECT_TRUE(readertest::SameColour(dib->colour(1), 0x20, 0x40, 0x60));
  EXPECT_EQ(Log(), "");
}

TEST_F(BmpReaderTest, FourBitPixelsAreSpreadHighNibbleFirst) {
  BmpFields fields;
  fields.bitCount = 4;
  // An odd width: the last pixel has a byte to itself and sits in its high nibble. The values run
  // from 0 to 14 without repeating, so swapped nibbles or rows would show.
  fields.width = 5;
  fields.height = 3;
  fields.clrUsed = 0;
  fields.paletteEntries = 16;
  fields.pixel = [](int x, int y) { return static_cast<BYTE>((x + 5 * y) % 16); };
  const auto dib = ReadBytes(MakeBmp(fields));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bytes().size(), 1064u + 8u * 3u);
  EXPECT_EQ(dib->header().biBitCount, 8);
  EXPECT_EQ(dib->header().biClrUsed, 16u);
  for (int y = 0; y < 3; ++y) {
    const std::string expected{static_cast<char>(5 * y), static_cast<char>(5 * y + 1),
                               static_cast<char>(5 * y + 2), static_cast<char>(5 * y + 3),
                               static_cast<char>((5 * y + 4) % 16), 0, 0, 0};
    EXPECT_EQ(dib->row(2 - y), expected) << y;
  }
}

// Wide rows are spread many pixels at a time; every width leaves a different tail for the
// narrower steps.
TEST_F(BmpReaderTest, WideFourBitRowsAreSpreadLikeNarrowOnes) {
  for (const int width : {31, 64, 97, 128, 255, 301}) {
    BmpFields fields;
    fields.bitCount = 4;
    fields.width = width;
    fields.height = 2;
    fields.clrUsed = 0;
    fields.paletteEntries = 16;
    // x * 7 alone repeats every 16 pixels; x / 16 shifts each group, so a group written to the
    // wrong place is noticed. In row 0, pixel 0 is 0 and pixel 16 is (112 + 1) % 16 = 1.
    fields.pixel = [](int x, int y) { return static_cast<BYTE>((x * 7 + y * 3 + x / 16) % 16); };
    const auto dib = ReadBytes(MakeBmp(fields));
    ASSERT_TRUE(dib) << width;
    for (int y = 0; y < 2; ++y) {
      const std::string row = dib->row(1 - y);
      for (int x = 0; x < width; ++x) ASSERT_EQ(static_cast<BYTE>(row[x]), fields.pixel(x, y)) << width << ": " << x;
      // At widths 64 and 128 the stride equals the width, and both sides are empty strings.
      EXPECT_EQ(row.substr(width), std::string(dib->stride() - width, '\0')) << width;
    }
  }
}

TEST_F(BmpReaderTest, TheFileHeaderIsKeptAndSpareColoursAreZero) {
  BmpFields fields;
  fields.width = 1;
  fields.height = 1;
  fields.clrImportant = 2;
  const auto dib = ReadBytes(MakeBmp(fields));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biClrUsed, 2u);
  EXPECT_EQ(dib->header().biClrImportant, 2u);
  // The block has room for 256 colours however few the file brings; those after the file's two
  // must be zero, not leftover memory.
  for (int i = 2; i < 256; ++i) ASSERT_TRUE(readertest::SameColour(dib->colour(i), 0, 0, 0)) << i;
  EXPECT_EQ(dib->bytes().size(), 1064u + 4u);
}

// bfOffBits is not looked at: bytes between the colour table and the pixels are pixels.
TEST_F(BmpReaderTest, PixelsFollowTheColourTableWhereverTheOffsetPoints) {
  BmpFields fields;
  fields.width = 4;
  fields.height = 2;
  // Four bytes are exactly one row here, so the gap is read as the bottom row and the first real
  // row moves up to the top; the file's last four bytes go unread.
  fields.gap = "\x07\x07\x07\x07";
  fields.pixel = [](int, int) { return BYTE{1}; };
  const auto dib = ReadBytes(MakeBmp(fields));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->row(1), std::string("\x07\x07\x07\x07"));
  EXPECT_EQ(dib->row(0), std::string("\x01\x01\x01\x01"));
}

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* log;
};

std::string Truncated(std::string bytes, std::size_t keep) { return bytes.substr(0, keep); }

// Offset 28 is biBitCount, 14 bytes into the info header. Only its low byte is replaced, which is
// enough for the depths used here.
std::string WithBitCount(int bitCount) {
  std::string bytes = MakeBmp(BmpFields{});
  bytes[28] = static_cast<char>(bitCount);
  return bytes;
}

// Overwrites four bytes in place, low byte first, so the file's length and its other fields stay
// as MakeBmp wrote them.
std::string WithField(std::size_t offset, std::uint32_t value) {
  std::string bytes = MakeBmp(BmpFields{});
  std::string field;
  readertest::AppendLe32(field, value);
  bytes.replace(offset, 4, field);
  return bytes;
}

// Offsets from the start of the file: the 14-byte file header comes first, so biWidth, 4 bytes
// into the info header, is at 18.
constexpr std::size_t kInfoSize = 14, kWidth = 18, kHeight = 22, kCompression = 30, kClrUsed = 46;

TEST_F(BmpReaderTest, RefusedFilesGiveNoImageAndTheirLogLine) {
  const std::string unsupported = "Unsupported bitmap type ... sorry\n";
  // Eight pixels need no padding, so each row is 8 bytes. Pixels start at 62: 14 + 40 bytes of
  // headers and two colours of 4 bytes. Keeping 62 + 8 * 4 + 3 bytes thus leaves four whole rows
  // and three bytes of the fifth.
  BmpFields tall;
  tall.width = 8;
  tall.height = 9;
  const RefusedCase cases[] = {
      {"empty file", "", "Invalid BITMAPFILE header\n"},
      {"cut in the file header", "BM\x10", "Invalid BITMAPFILE header\n"},
      {"GIF named .BMP", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), ""},
      {"cut in the info header", Truncated(MakeBmp(BmpFields{}), 30), "Can't read BITMAP header\n"},
      {"24-bit", WithBitCount(24), unsupported.c_str()},
      {"1-bit", WithBitCount(1), unsupported.c_str()},
      {"RLE", WithField(kCompression, 1), unsupported.c_str()},
      {"OS/2 header", WithField(kInfoSize, 12), unsupported.c_str()},
      {"V4 header", WithField(kInfoSize, 108), unsupported.c_str()},
      {"top-down rows", WithField(kHeight, static_cast<std::uint32_t>(-2)), unsupported.c_str()},
      {"no width", WithField(kWidth, 0), unsupported.c_str()},
      {"more than 256 colours", WithField(kClrUsed, 257), unsupported.c_str()},
      {"cut in the colour table", Truncated(MakeBmp(BmpFields{}), 54), "Can't read bitmap palette\n"},
      {"cut in the fifth of nine rows", Truncated(MakeBmp(tall), 62 + 8 * 4 + 3), "Unexpected end of file\n"},
      {"cut before the last row", Truncated(MakeBmp(tall), 62 + 8 * 8), "Unexpected end of file\n"},
      {"cut in the last row", Truncated(MakeBmp(tall), 62 + 8 * 8 + 7), "Unexpected end of file\n"},
      {"huge rows in a tiny file", WithField(kWidth, 0x40000000), "Unexpected end of file\n"},
  };
  for (const auto& c : cases) {
    // One reader serves all the cases, so the log is emptied before each; otherwise a line from an
    // earlier case could be compared with this one's.
    testsupport::writeFile(workspace_.cwd() / "BMPPIX.ERR", "");
    EXPECT_FALSE(ReadBytes(c.bytes)) << c.name;
    EXPECT_EQ(Log(), c.log) << c.name;
  }
}

// Only the padding of the last row may be missing: every pixel must be in the file.
TEST_F(BmpReaderTest, TheLastRowMayLackOnlyItsPadding) {
  BmpFields fields;
  fields.width = 5;
  fields.height = 2;
  fields.pixel = [](int, int) { return BYTE{5}; };
  const std::string file = MakeBmp(fields);
  // Five pixels take a row of 8 bytes: this keeps the first row whole and the five pixels of the
  // second, without its three bytes of padding. One byte fewer, below, loses a pixel and the file
  // is refused.
  const auto dib = ReadBytes(Truncated(file, 62 + 8 + 5));
  ASSERT_TRUE(dib);
  // The length is given because the text holds zero bytes, at which a plain literal would end.
  EXPECT_EQ(dib->row(0), std::string("\x05\x05\x05\x05\x05\0\0\0", 8));
  EXPECT_FALSE(ReadBytes(Truncated(file, 62 + 8 + 4)));
  // The log holds just the refused read's line, so the accepted file before it left none.
  EXPECT_EQ(Log(), "Unexpected end of file\n");
}

// Unlike an empty file, which logs an invalid header, a file that isn't there leaves the log
// empty.
TEST_F(BmpReaderTest, AMissingFileGivesNoImageAndNoLine) {
  EXPECT_FALSE(reader_.Read(workspace_.cwd() / "MISSING.BMP"));
  EXPECT_EQ(Log(), "");
}

}  // namespace
