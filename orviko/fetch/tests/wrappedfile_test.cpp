// The three lines of a wrapped file and the name its content may take.
#include <gtest/gtest.h>

#include <string>

#include "orviko/fetch/wrappedfile.h"
#include "orviko/model/tests/modeltest.h"

namespace {

class WrappedFileTest : public modeltest::ModelTest {};

// contentOffset counts the bytes the three lines take with their ends: "KZ_KUVA\n" is 8, "rivi\n"
// 5 and "S5121430.GIF\n" 13, so the first case expects 26.
struct HeaderCase {
  const char* what;
  std::string bytes;
  std::optional<WrappedKind> kind;
  std::string newName;
  std::size_t contentOffset;
};

TEST_F(WrappedFileTest, TheThreeLinesWhateverTheirEnds) {
  // 600 characters are 512 plus 88: the cut leaves 88 for the third line, and the line feed after
  // them ends it. The "K" line already belongs to the content.
  const std::string longLine(600, 'x');
  const HeaderCase cases[] = {
      {"line feeds", "KZ_KUVA\nrivi\nS5121430.GIF\nGIF89a", WrappedKind::Image, "S5121430.GIF", 26},
      {"tag in any case", "kz_kuva\r\nrivi\r\nS5121430.GIF\r\nGIF", WrappedKind::Image, "S5121430.GIF", 29},
      {"every kind", "KZ_ASENNUS\n\nPAKETTI.ARC\n", WrappedKind::Update, "PAKETTI.ARC", 24},
      {"the byte after a carriage return goes with it", "KZ_TEKSTI\rXrivi\rXA5121430.TXT\rXteksti",
       WrappedKind::Text, "A5121430.TXT", 31},
      {"a long second line is cut and its rest is the third", "KZ_LUETTELO\n" + longLine + "\nK\n",
       WrappedKind::Catalogue, std::string(88, 'x'), 12 + 601},
      {"not a tag", "GIF89a\nx\ny\n", std::nullopt, "y", 11},
      {"a tag with more after it", "KZ_KUVAT\nx\ny\n", std::nullopt, "y", 13},
      {"a short file", "KZ_INI\nrivi", WrappedKind::Settings, "", 11},
      {"nothing", "", std::nullopt, "", 0},
  };
  for (const HeaderCase& c : cases) {
    // Name and offset are compared for the cases without a kind too, because the reader goes on
    // after an unknown first line: "GIF89a\nx\ny\n" still gives "y" and 11.
    const WrappedHeader header = ReadWrappedHeader(c.bytes);
    EXPECT_EQ(header.kind, c.kind) << c.what;
    EXPECT_EQ(header.newName, c.newName) << c.what;
    EXPECT_EQ(header.contentOffset, c.contentOffset) << c.what;
  }
}

// Only a second line longer than 512 characters is cut: one of exactly 512 ends at its line
// end, and the name is the third line; the rest of a longer one is read as the third line.
TEST_F(WrappedFileTest, OnlyALineLongerThan512CharactersIsCut) {
  // The lengths lie on both sides of the limit, each with both line ends, since a two-byte end
  // straight after character 512 must still be taken whole.
  const struct {
    std::size_t length;
    std::string lineEnd;
    std::string newName;
    std::string content;  // what follows the three lines
  } cases[] = {
      {511, "\n", "S5121430.GIF", "GIF89a"},         {512, "\n", "S5121430.GIF", "GIF89a"},
      {513, "\n", "x", "S5121430.GIF\nGIF89a"},       {511, "\r\n", "S5121430.GIF", "GIF89a"},
      {512, "\r\n", "S5121430.GIF", "GIF89a"},       {513, "\r\n", "x", "S5121430.GIF\r\nGIF89a"},
  };
  for (const auto& c : cases) {
    const std::string& end = c.lineEnd;
    const std::string bytes = "KZ_KUVA" + end + std::string(c.length, 'x') + end + "S5121430.GIF" + end + "GIF89a";
    const WrappedHeader header = ReadWrappedHeader(bytes);
    EXPECT_EQ(header.kind, WrappedKind::Image) << c.length;
    EXPECT_EQ(header.newName, c.newName) << c.length << " + " << end.size();
    // Comparing the content itself shows where a cut line leaves the rest: with 513 characters the
    // one left over becomes the name, and the real name line falls into the content.
    EXPECT_EQ(bytes.substr(header.contentOffset), c.content) << c.length << " + " << end.size();
  }
}

TEST_F(WrappedFileTest, TheNewNameIsAPlainNameThatTheFilingWouldTakeUp) {
  // Each pair is the name as sent and the answer, where empty means refused. The path is cut off
  // before the rules apply, so "x/.." is refused as "..". The last pair guards letters outside
  // ASCII, whose bytes must not count as control characters.
  const std::pair<const char*, const char*> cases[] = {
      {"S5121430.GIF", "S5121430.GIF"},
      {"C:\\ORVIKO\\KUVAT\\S5121430.GIF", "S5121430.GIF"},
      {"../../etc/passwd", "passwd"},
      {"A:R5121430.GIF", "R5121430.GIF"},
      {"", ""},
      {"KUVAT/", ""},
      {".", ""},
      {"..", ""},
      {"x/..", ""},
      {".piilo", ""},
      {"XFER.TMP", ""},
      {"R512\x1b[2J.GIF", ""},
      {"R5121430.GIF\x7f", ""},
      {"Sää tänään.TXT", "Sää tänään.TXT"},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(PlainNewName(name), plain) << name;
}

}  // namespace
