// The string library as the main program sees it: loaded by its DOS name, texts by number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/core/modules.h"
#include "platform/core/stringtable.h"
#include "testsupport/workspace.h"

namespace {

// Every number the library holds. Any other number from 10000 to 12010 must be absent. 10230 to
// 10235 are the package's own: the start-up notices of an unknown series, of a first start (its
// web fetch and its modem), of no folder for the running copies and of too low a limit on open
// files;
// so are 10240 to 10249: saving the shown loop as an animated GIF file; and 10270 to 10274: a
// fetch in the caption line and the message of a fetch asked for that failed.
constexpr unsigned kNumbers[] = {
    10000, 10010, 10011, 10012, 10018, 10020, 10021, 10022, 10023, 10030, 10031, 10032, 10033,
    10034, 10035, 10036, 10040, 10050, 10101, 10102, 10103, 10104, 10105, 10106, 10111, 10120,
    10121, 10122, 10123, 10124, 10125, 10126, 10127, 10151, 10152, 10201, 10202, 10203, 10205,
    10206, 10207, 10208, 10210, 10211, 10212, 10221, 10222, 10224, 10226, 10227,
    10230, 10231, 10232, 10233, 10234, 10235,
    10240, 10241, 10242, 10243, 10244, 10245, 10246, 10247, 10248, 10249,
    10251, 10260, 10270, 10271, 10272, 10273, 10274, 10311, 10315,
    10321, 10322, 10323, 10324, 10391, 10501, 10502, 10503, 10601, 10900, 10901, 10902, 10911,
    10921, 11000, 11001, 11010, 11011, 11012, 11013, 11020, 11030, 11050, 11060, 11070, 11100,
    11101, 11102, 11103, 11200, 11201, 11211, 11221, 11222, 11300, 11301, 11302, 11303, 11304,
    11305, 11311, 11312, 11320, 11600, 11601, 11611, 11621, 11622, 11631, 11632, 11633, 11641,
    11642, 11700, 11701, 11710, 11720, 11721, 11722, 11731, 11732, 11733, 11740, 11741, 11742,
    11743, 11744, 11745, 11746, 11747, 11748, 11749, 11751, 11752, 11753, 11900, 11910, 11911,
    11912, 11920, 11930, 11940, 12000, 12001, 12010};

// An expected number and text; the tests compare it with a std::string, so the bytes decide and
// not the pointer.
struct Row {
  unsigned number;
  // UTF-8 with ä and ö as hex escapes. A hex escape swallows every hex digit after it, so a
  // literal must be split where the next letter is a to f, as row 10601 does between \xB6 and
  // "ajuri".
  const char* text;
};

// Rows whose exact bytes matter most: blanks at the ends and doubled, line breaks, format
// placeholders, ä and ö (U+00E4, U+00F6), and the names the configuration file is read under.
constexpr Row kSampleRows[] = {
    {10010, "Pilvikko"},
    {10018, " ... paina <F7>"},
    {10033, "||"},
    {10040, "&Peruuta"},
    {10101, "%sPIX.DLL"},
    {10103, "ORVIKO.INI"},
    {10105, "ORVIKO.HLP"},
    {10127, "KZ_ASENNUS"},
    {10151, "READIMAGEFILE"},
    {10202, "Luetaan tiedostoa: %s (%d/%d)"},
    {10203, "Kuva hyl\xC3\xA4tty."},
    {10205, "Virheellinen v\xC3\xA4rim\xC3\xA4\xC3\xA4r\xC3\xA4:\nK\xC3\xA4ytet\xC3\xA4\xC3\xA4n "
            "oletusv\xC3\xA4rej\xC3\xA4"},
    {10222, "Huomautus:\n  Vain %d kuvaa saatavilla"},
    {10226, "N\xC3\xA4ytet\xC3\xA4\xC3\xA4n vain %d kuvaa!\nLis\xC3\xA4\xC3\xA4 kuvia voit saada "
            "muuttamalla ohjelman asetuksia."},
    {10251, "%s\n Modulissa: %s,\n Rivill\xC3\xA4: %d"},
    {10260, "Vapaa muisti: %ld kB, Systeemiresurssit: %d%%\nVapaa levytila %ld / %ld kB"},
    {10315, "Ohjelman sis\xC3\xA4inen virhe!"},
    {10321, "Virhe: Ajastimen luonti ep\xC3\xA4onnistui.\nSysteemiresurssit lopussa?"},
    {10323, "Ei muistia:\n Systeemiresurssit lopussa?"},
    {10324, "Muisti lopussa."},
    {10503, "Ei kuvanlukijamodulia tiedostotyypille %s \n Virhe nro: %d"},
    {10601, "Varoitus: N\xC3\xA4ytt\xC3\xB6" "ajuri ei osaa haluttua zoomaustapaa: %d\n "
            "K\xC3\xA4ytet\xC3\xA4\xC3\xA4n tapaa %d."},
    {10901, "Tuhotaanko kuvasarja:  %s ?"},
    {10911, "Talletetaanko tuotteen\n%s asetukset?"},
    {11050, "Kuvam\xC3\xA4\xC3\xA4r\xC3\xA4"},
    {11060, "VainN\xC3\xA4ytt\xC3\xB6"},
    {11311, "Hakuv\xC3\xA4li"},
    {11642, "P\xC3\xA4ivitykset"},
    {11722, "P\xC3\xA4\xC3\xA4llys"},
    {11740, "Zoom"},
    {11741, "ZoomX"},
    {11742, "ZoomY"},
    {11743, "Koko"},
    {11744, "Ikkuna"},
    {11745, "Teksti"},
    {11753, "V\xC3\xA4ri"},
    {11910, "S\xC3\xA4ilytystapa"},
    {11930, "ViimeinenTiedosto"},
    {12010, "Osiot"},
};

// Rows that share a text; each number keeps its own row.
constexpr Row kSharedTexts[] = {
    {12000, "Tuote"},     {12001, "Tuote"},     {11102, "Sarja"},  {11611, "Sarja"},
    {11700, "Sarja"},     {11101, "Lkm"},       {11601, "Lkm"},    {11303, "Hakemisto"},
    {11710, "Hakemisto"}, {11900, "Hakemisto"}, {11103, "Aika"},   {11911, "Aika"},
    {11632, "Taustat"},   {11720, "Taustat"},   {11013, "Makro"},  {11100, "Makro"},
};

// Large enough for any row of 255 characters in UTF-8.
constexpr int kBufferBytes = 4 * 255 + 1;

class StringLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibrary("lauseko.dll");
    // A result at or below the limit is an error code, not a handle. The fatal assertion keeps the
    // test body from running with it.
    ASSERT_GT(library_, HANDLE_ERROR_LIMIT) << "lauseko.so not found in the program directory";
  }
  void TearDown() override { FreeLibrary(library_); }

  // Gives the row's bytes, or an empty string when the lookup yields nothing, so an absent number
  // shows up as a mismatch against its expected text.
  std::string text(unsigned number) const {
    char buffer[kBufferBytes];
    const int length = LoadString(library_, number, buffer, sizeof buffer);
    // The buffer starts uninitialised; with a length of 0 or less none of it is read.
    return std::string(buffer, length > 0 ? length : 0);
  }
  // Presence is judged by a positive length, so a row with an empty text would count as absent.
  bool present(unsigned number) const {
    char buffer[kBufferBytes];
    return LoadString(library_, number, buffer, sizeof buffer) > 0;
  }

  testsupport::ScopedWorkspace workspace_;  // a reader plug-in starts its log in the working directory
  HINSTANCE library_{0};
};

TEST_F(StringLibrary, SampleRowsAreByteExact) {
  for (const Row& row : kSampleRows) EXPECT_EQ(text(row.number), row.text) << row.number;
}

// For example 11102, 11611 and 11700 must each yield "Sarja", although the text is the same.
TEST_F(StringLibrary, RowsSharingATextKeepTheirOwnNumbers) {
  for (const Row& row : kSharedTexts) EXPECT_EQ(text(row.number), row.text) << row.number;
}

// Works in both directions: a listed number without a text fails, and so does a text whose number
// is not listed. A new row in this range therefore needs its number in kNumbers too.
TEST_F(StringLibrary, HoldsExactlyTheListedNumbers) {
  for (unsigned number = 10000; number <= 12010; ++number) {
    const bool listed = std::find(std::begin(kNumbers), std::end(kNumbers), number) !=
                        std::end(kNumbers);
    EXPECT_EQ(present(number), listed) << number;
  }
  // Besides 0, these are the neighbours just outside the first and last rows, 10000 and 12010; a
  // lookup that settled for the nearest row would fail here.
  EXPECT_FALSE(present(0));
  EXPECT_FALSE(present(9999));
  EXPECT_FALSE(present(12011));
}

TEST_F(StringLibrary, ToolbarLabelsForBothLoopsArePresent) {
  const char* expected[] = {"2x", "<=>", "<<<", "<<", "<", "||", ">", ">>", ">>>"};
  std::string labels[9];
  // Two runs of numbers fill the nine slots: 10020 and 10021 go to 0 and 1, then 10030 to 10036 go
  // to 2 to 8. The numbers 10022 and 10023 are not part of this check.
  for (int i = 0; i < 2; ++i) labels[i] = text(10020 + i);
  for (int i = 0; i < 7; ++i) labels[2 + i] = text(10030 + i);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(labels[i], expected[i]);
}

TEST_F(StringLibrary, EveryRowFitsTheLoadBufferOf255Characters) {
  for (unsigned number : kNumbers) {
    // The buffer holds 1021 bytes, so even 255 characters of four bytes arrive whole and are
    // counted as too many. An absent row would pass as empty here; HoldsExactlyTheListedNumbers
    // catches that.
    const std::string row = text(number);
    const auto characters = std::count_if(row.begin(), row.end(), [](unsigned char c) {
      // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). For ä, C3
      // is counted and A4 is not, which makes one.
      return (c & 0xC0) != 0x80;
    });
    // One of the 255 places is left for the terminating zero.
    EXPECT_LE(characters, 254) << number;
  }
}

TEST_F(StringLibrary, CreditsAreFourLines) {
  const std::string credits = text(10000);
  // Three breaks separate four lines; a break after the last line would make it four and fail.
  EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), 3);
  EXPECT_NE(credits.find("Pilvikko"), std::string::npos);
}

TEST_F(StringLibrary, ExportsItsTableAndTheLoaderEntries) {
  EXPECT_NE(GetProcAddress(library_, "STRINGTABLE"), nullptr);
  auto libMain = reinterpret_cast<LibMainProc>(GetProcAddress(library_, "LIBMAIN"));
  // WEP is only looked up, while LIBMAIN is also called below. Both lookups must succeed before
  // that call, hence the fatal assertions.
  auto wep = reinterpret_cast<WepProc>(GetProcAddress(library_, "WEP"));
  ASSERT_NE(libMain, nullptr);
  ASSERT_NE(wep, nullptr);
  EXPECT_EQ(libMain(library_), 1);
}

// The file version Windows kept in the library's version block, in the library's package
// note; a module built without one (a reader plug-in) has none.
TEST_F(StringLibrary, CarriesItsFileVersion) {
  EXPECT_EQ(GetModuleFileVersion(library_), "1.2.1995.1030");
  const HINSTANCE reader = LoadLibrary("GIFPIX.DLL");
  ASSERT_GT(reader, HANDLE_ERROR_LIMIT);
  EXPECT_EQ(GetModuleFileVersion(reader), "");
  FreeLibrary(reader);
  EXPECT_EQ(GetModuleFileVersion(HINSTANCE{12345}), "");
}

}  // namespace
