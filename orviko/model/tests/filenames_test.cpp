// Image and text file names, the image time read from a name, and directory listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orviko/model/filenames.h"
#include "orviko/model/imagelist.h"
#include "orviko/model/tests/configfixture.h"

namespace {

using configtest::ConfigTest;
using testsupport::LocalTime;
using configtest::setFileTime;

using FileNamesTest = ConfigTest;

// Checks which names count as image or text files, how extensions are found and paths joined, how
// a time is read from a name with the help of the file's own date, and how a directory is listed
// by those times. The name and time cases are tables run through one loop, which prints the name
// with a failure. The listing tests first create one-byte files in the workspace, then set their
// dates, then list them by paths relative to the working directory.
struct NameCase {
  const char* name;
  bool image;
  bool text;
};

// An image name in these rows is an ASCII letter or digit followed by seven digits, in either
// letter case, with a picture extension or none. The extension txt makes the same stem a text name
// instead, so no row is true in both columns.
constexpr NameCase kNameCases[] = {
    {"R5121430.GIF", true, false},
    {"r5121430.gif", true, false},
    {"15121430.JPG", true, false},
    {"R5121430", true, false},        // no extension is not "txt"
    {"R5121430.TXT", false, true},
    {"A5121430.TXT", false, true},
    {"a5121430.Txt", false, true},
    {"R512143.GIF", false, false},    // six digits
    {"_5121430.GIF", false, false},   // not a letter or digit
    {"R51214X0.GIF", false, false},
    {"R5121", false, false},
    {"", false, false},
    {"\xc3\xa4" "5121430.GIF", false, false},  // a non-ASCII first letter
};

TEST_F(FileNamesTest, ImageAndTextNames) {
  for (const NameCase& c : kNameCases) {
    EXPECT_EQ(IsImageFileName(c.name), c.image) << c.name;
    EXPECT_EQ(IsTextFileName(c.name), c.text) << c.name;
  }
}

// The dot counts within the five: ".jpeg" just fits, while the dot of "name.texts" is sixth from
// the end and gives nothing. The same limit keeps the dot of the directory "a.b" from being taken
// for the start of an extension.
TEST_F(FileNamesTest, ExtensionIsFoundAmongTheLastFiveCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"R5121430.GIF", "GIF"}, {"R5121430.jpeg", "jpeg"}, {"R5121430", ""},
      {"archive.tar.gz", "gz"}, {"name.texts", ""},       {"R5121430.", ""},
      {"./a.b/R5121430", ""},  {"KUVAT\\R\\R5121430.GIF", "GIF"}, {"", ""},
  };
  for (const auto& [name, extension] : cases) EXPECT_EQ(FileExtension(name), extension) << name;
}

// Backslashes inside a part become slashes too. An empty middle part still gets its separator,
// hence ".//R", and the 120-character base shows that a long path is not cut short.
TEST_F(FileNamesTest, JoinPathUsesSlashesAndKeepsEmptyParts) {
  EXPECT_STREQ(JoinPath(".", "KUVAT", "R").Text(), "./KUVAT/R");
  EXPECT_STREQ(JoinPath(".", "", "R").Text(), ".//R");
  EXPECT_STREQ(JoinPath("KUVAT\\SAT", "R5121430.GIF").Text(), "KUVAT/SAT/R5121430.GIF");
  const std::string longBase(120, 'k');
  const std::string joined = JoinPath(".", longBase, "R5121430.GIF").Text();
  EXPECT_EQ(joined, "./" + longBase + "/R5121430.GIF");
}

// Months count from 1 in both dates, unlike tm_mon, so the test adds 1 to the month and 1900 to
// the year before comparing.
struct TimeCase {
  const char* name;
  int fileYear, fileMonth, fileDay;
  int year, month, day, hour, minute;
};

// A leading 9 after the letter means day, hour and minute: R9151205 is the 15th at 12:05.
// Otherwise the digits are month, day, hour and tens of minutes: R1223155 is 23 December, 15:50.
// The file date supplies what the code lacks: day 28 on a file of 2 March belongs to February, and
// month 12 on a file of 15 January to the year before.
constexpr TimeCase kTimeCases[] = {
    {"R9281200.GIF", 1996, 3, 2, 1996, 2, 28, 12, 0},     // day code, previous month
    {"R9021200.GIF", 1995, 12, 30, 1996, 1, 2, 12, 0},    // day code, next month and year
    {"R9151205.GIF", 1996, 3, 12, 1996, 3, 15, 12, 5},    // day code within ten days
    {"R9311200.GIF", 1996, 3, 2, 1996, 3, 2, 12, 0},      // 31 February rolls over
    {"R1223155.GIF", 1996, 1, 15, 1995, 12, 23, 15, 50},  // month code, previous year
    {"R0101100.GIF", 1995, 12, 20, 1996, 1, 1, 10, 0},    // month code, next year
    {"R1205143.GIF", 1995, 12, 5, 1995, 12, 5, 14, 30},
    {"R1231550.GIF", 1996, 1, 15, 1996, 1, 2, 7, 0},      // 31 December, 55 hours, rolls over
    {"R0001120.GIF", 1995, 5, 12, 1970, 1, 1, 12, 0},     // the 1970 form
};

TEST_F(FileNamesTest, ImageTimeFromNameAndFileDate) {
  for (const TimeCase& c : kTimeCases) {
    // The same tm carries the file's date in and the image's time out. The code passed on lacks
    // the first letter but keeps the extension.
    std::tm t = platform::BreakDownTimeNoDst(LocalTime(c.fileYear, c.fileMonth, c.fileDay, 8));
    ImageTimeFromName(t, std::string(c.name).substr(1));
    EXPECT_EQ(t.tm_year + 1900, c.year) << c.name;
    EXPECT_EQ(t.tm_mon + 1, c.month) << c.name;
    EXPECT_EQ(t.tm_mday, c.day) << c.name;
    EXPECT_EQ(t.tm_hour, c.hour) << c.name;
    EXPECT_EQ(t.tm_min, c.minute) << c.name;
    EXPECT_EQ(t.tm_sec, 0) << c.name;
    EXPECT_EQ(t.tm_isdst, 0) << c.name;
  }
}

// Codes that are empty, too short, out of range or not all digits have no right answer, so only
// the ranges are checked: a month from 0 to 11 and a day of at least 1.
TEST_F(FileNamesTest, DamagedTimeCodesStillGiveATime) {
  for (const char* code : {"", "9", "00", "99999999", "9ab", "13xx.GIF"}) {
    std::tm t = platform::BreakDownTimeNoDst(LocalTime(1996, 3, 2));
    ImageTimeFromName(t, code);
    EXPECT_GE(t.tm_mon, 0) << code;
    EXPECT_LE(t.tm_mon, 11) << code;
    EXPECT_GE(t.tm_mday, 1) << code;
  }
}

class ListImageFilesTest : public ConfigTest {
 protected:
  void makeImage(const std::string& name, std::time_t time) {
    setFileTime(makeFile("KUVAT/R/" + name), time);
  }
  // Keeps the order the listing gave, so a comparison with a vector checks the order as well as
  // the names.
  std::vector<std::string> listedNames(const std::string& directory) {
    std::vector<ImageFileRecord> records;
    ListImageFiles(directory, &records, IsImageFileName, kMaxImageFiles);
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(record.name);
    return names;
  }
};

TEST_F(ListImageFilesTest, OldestFirstWithTimesBefore1970InNameOrder) {
  const std::time_t december1995 = LocalTime(1995, 12, 6);
  makeImage("R1205143.GIF", december1995);  // 5 December 14:30
  makeImage("R1205140.GIF", december1995);
  makeImage("R9061200.GIF", december1995);  // 6 December 12:00
  makeImage("R0001120.GIF", december1995);  // 1 January 1970, 12:00
  makeImage("R0001000.GIF", december1995);  // 1 January 1970, 00:00 local: before 1970 in UTC
  makeImage("R0000050.GIF", december1995);  // day 0: 31 December 1969
  EXPECT_EQ(listedNames("./KUVAT/R"),
            (std::vector<std::string>{"R0000050.GIF", "R0001000.GIF", "R0001120.GIF",
                                      "R1205140.GIF", "R1205143.GIF", "R9061200.GIF"}));

  std::vector<ImageFileRecord> records;
  ListImageFiles("./KUVAT/R", &records, IsImageFileName, kMaxImageFiles);
  // Both times before 1970 are held as the same -1, so time cannot order these two records and the
  // name decides: R0000050 before R0001000.
  EXPECT_EQ(records[0].timeValue, -1);
  EXPECT_EQ(records[1].timeValue, -1);
  EXPECT_EQ(records[2].timeValue, LocalTime(1970, 1, 1, 12));
  EXPECT_EQ(records[5].timeValue, LocalTime(1995, 12, 6, 12));
  EXPECT_EQ(records[5].size, 1u);
}

TEST_F(ListImageFilesTest, OnlyOrdinaryFilesThatTheFilterAccepts) {
  makeImage("R5121430.GIF", LocalTime(1995, 5, 12));
  makeImage("R5121430.TXT", LocalTime(1995, 5, 12));
  makeImage("README", LocalTime(1995, 5, 12));
  makeImage(".R5121440.GIF", LocalTime(1995, 5, 12));
  std::filesystem::create_directories(workspace_.cwd() / "KUVAT/R/R5121450.GIF");
  EXPECT_EQ(listedNames("KUVAT/R"), std::vector<std::string>{"R5121430.GIF"});
  // Without a filter the two R5121430 files and README count. The name with a leading dot and the
  // directory called R5121450.GIF do not, so those two are dropped whatever the filter.
  EXPECT_EQ(ListImageFiles("KUVAT/R", nullptr, nullptr, kMaxImageFiles), 3);
}

// Ten-minute images from 1 December 1995 on; the listing keeps the newest 512 of 600, in
// time order, whatever order the directory holds them in.
TEST_F(ListImageFilesTest, TheNewestUpToTheMaximumAndCountingWithoutRecords) {
  for (int i = 0; i < 600; ++i) {
    const int minutes = 10 * i;
    char name[16];
    // Image i gets the name of its own ten-minute step: i = 599 is 5990 minutes, thus day 5,
    // 03:50, R1205035.GIF. The files share one date, so the order can come only from the names.
    std::snprintf(name, sizeof name, "R12%02d%02d%d.GIF", 1 + minutes / 1440, minutes / 60 % 24, minutes % 60 / 10);
    makeImage(name, LocalTime(1995, 12, 6));
  }
  std::vector<ImageFileRecord> records;
  EXPECT_EQ(ListImageFiles("KUVAT/R", &records, IsImageFileName, kMaxImageFiles), 512);
  ASSERT_EQ(records.size(), 512u);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a.timeValue < b.timeValue;
  }));
  // 600 - 512 = 88 of the oldest are left out, so the first record is number 88, at 14:40 on 1
  // December. The factor 600 here is the seconds in ten minutes.
  EXPECT_EQ(records.front().timeValue, LocalTime(1995, 12, 1) + 88 * 600);
  EXPECT_EQ(records.back().timeValue, LocalTime(1995, 12, 1) + 599 * 600);
  // The maximum also limits a plain count without records; a maximum above the number of files
  // returns them all.
  EXPECT_EQ(ListImageFiles("KUVAT/R", nullptr, IsImageFileName, kMaxImageFiles), 512);
  EXPECT_EQ(ListImageFiles("KUVAT/R", &records, IsImageFileName, 1000), 600);
}

// Backslashes and lower case still find KUVAT/R, and a 90-character directory name works. A
// directory that does not exist gives a count of 0.
TEST_F(ListImageFilesTest, DirectoryFoundWhateverItsSpellingAndLength) {
  const std::string longName(90, 'd');
  makeImage("R5121430.GIF", LocalTime(1995, 5, 12));
  setFileTime(makeFile("KUVAT/" + longName + "/R5121430.GIF"), LocalTime(1995, 5, 12));
  EXPECT_EQ(listedNames("kuvat\\r"), std::vector<std::string>{"R5121430.GIF"});
  EXPECT_EQ(listedNames("./KUVAT/" + longName), std::vector<std::string>{"R5121430.GIF"});
  EXPECT_EQ(ListImageFiles("./KUVAT/missing", nullptr, IsImageFileName, kMaxImageFiles), 0);
}

}  // namespace
