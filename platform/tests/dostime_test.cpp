/*
 * Checks the time and file name helpers that stand in for DOS habits: local time reckoned without
 * summer time, packed DOS dates, and names found whatever their case. Each test opens a
 * ScopedWorkspace first, two of them with a time zone rule that has summer time, and the file
 * tests use names relative to its directory. Expected values come from the C library or from
 * arithmetic written out in the test, not from the helpers under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>

#include "platform/core/dostime.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"
#include "testsupport/workspace.h"

namespace {

using platform::DosDateTime;

// Takes the year and month as people write them, while std::tm counts years from 1900 and months
// from 0. Nothing is normalised: month 13 becomes tm_mon 12, which a converter should read as
// January of the next year.
std::tm makeTm(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return tm;
}

TEST(NoDstTimeTest, SummerTimesUseTheStandardOffsetBothWays) {
  testsupport::ScopedWorkspace workspace("EET-2EEST,M3.5.0/3,M10.5.0/4");
  // 1 July 1995 12:00 as standard time (UTC+2) is 10:00 UTC.
  const std::time_t t = platform::MakeTimeNoDst(makeTm(1995, 7, 1, 12, 0, 0));
  // 1 July 1995 is day 9312 after 1 January 1970, and 9312 * 86400 + 10 * 3600 = 804592800. Had
  // summer time been applied, the result would be 3600 less.
  EXPECT_EQ(t, 804592800);
  const std::tm back = platform::BreakDownTimeNoDst(t);
  EXPECT_EQ(back.tm_hour, 12);
  EXPECT_EQ(back.tm_isdst, 0);
}

// The calendar is reckoned here rather than by the C library; it must read every time alike,
// before 1970 and far after it, and take fields out of their range as timegm does.
TEST(NoDstTimeTest, AgreesWithTheCLibraryOnEveryKindOfTime) {
  testsupport::ScopedWorkspace workspace("EET-2EEST,M3.5.0/3,M10.5.0/4");
  const std::time_t offset = 2 * 3600;
  // Runs from the start of 1900 to the start of 2100, UTC. The odd step shifts the date, the hour
  // and the seconds each time, so the samples do not keep hitting the same time of day.
  for (std::int64_t t = -2208988800LL; t < 4102444800LL; t += 86400 * 37 + 3607) {
    std::tm expected{};
    // Moving the time by the fixed offset and reading it as UTC gives standard time fields with no
    // summer time rule involved.
    const std::time_t shifted = static_cast<std::time_t>(t) + offset;
    gmtime_r(&shifted, &expected);
    const std::tm got = platform::BreakDownTimeNoDst(static_cast<std::time_t>(t));
    const int gotFields[] = {got.tm_year, got.tm_mon, got.tm_mday, got.tm_hour, got.tm_min, got.tm_sec, got.tm_wday, got.tm_yday, got.tm_isdst};
    const int expectedFields[] = {expected.tm_year, expected.tm_mon, expected.tm_mday, expected.tm_hour, expected.tm_min,
                                  expected.tm_sec,  expected.tm_wday, expected.tm_yday, 0};
    ASSERT_TRUE(std::equal(std::begin(gotFields), std::end(gotFields), expectedFields)) << t;
    ASSERT_EQ(platform::MakeTimeNoDst(got), static_cast<std::time_t>(t)) << t;
  }
  // The third entry, 31 February 1995 at 25:61:70, has to carry through every field and come out
  // as 4 March, 02:02:10.
  const std::tm outOfRange[] = {makeTm(1995, 13, 1, 0, 0, 0),  makeTm(1996, 0, 31, 12, 0, 0),  makeTm(1995, 2, 31, 25, 61, 70),
                                makeTm(1970, 1, 0, 0, -5, 0),  makeTm(2000, -13, 400, 0, 0, 0), makeTm(1900, 3, 1, 0, 0, 0)};
  for (const std::tm& tm : outOfRange) {
    // timegm normalises its argument in place, so it works on a copy. It reads the fields as UTC,
    // hence the offset taken off.
    std::tm copy = tm;
    EXPECT_EQ(platform::MakeTimeNoDst(tm), timegm(&copy) - offset) << tm.tm_year << " " << tm.tm_mon << " " << tm.tm_mday;
  }
}

TEST(DosDateTimeTest, PacksFieldsAtTwoSecondResolution) {
  testsupport::ScopedWorkspace workspace;
  const std::time_t t = platform::MakeTimeNoDst(makeTm(1995, 12, 5, 14, 30, 59));
  const DosDateTime dos = platform::ToDosDateTime(t);
  // The year is counted from 1980, so 1995 is stored as 15. Seconds are stored halved: 59 becomes
  // 29 and unpacks as 58, one second short of t.
  EXPECT_EQ(dos.date, (15 << 9) | (12 << 5) | 5);
  EXPECT_EQ(dos.time, (14 << 11) | (30 << 5) | 29);
  EXPECT_EQ(platform::FromDosDateTime(dos), t - 1);
}

TEST(DosFileNamesTest, ANameInAnotherCaseIsFound) {
  testsupport::ScopedWorkspace workspace;
  std::filesystem::create_directories(workspace.cwd() / "Kuvat" / "Sat");
  testsupport::writeFile(workspace.cwd() / "Kuvat" / "Sat" / "s5121430.gif", "x");
  EXPECT_EQ(platform::ResolveCaseInsensitive("KUVAT/SAT/S5121430.GIF"), "Kuvat/Sat/s5121430.gif");
  // When the last part is not found the name comes back exactly as given; even the directory that
  // does exist keeps its capitals.
  EXPECT_EQ(platform::ResolveCaseInsensitive("KUVAT/missing.gif"), "KUVAT/missing.gif");
  EXPECT_EQ(platform::ToSlashes("KUVAT\\SAT\\X.GIF"), "KUVAT/SAT/X.GIF");
}

TEST(DosFileNamesTest, AMarkedCapitalMatchesItsSmallLetter) {
  testsupport::ScopedWorkspace workspace;
  std::filesystem::create_directories(workspace.cwd() / "P\xC3\x84IVITYKSET");
  EXPECT_EQ(platform::ResolveCaseInsensitive("p\xC3\xA4ivitykset"), "P\xC3\x84IVITYKSET");
  // The multiplication sign sits among the accented capitals in the code table but has no small
  // form, so folding must leave it alone.
  EXPECT_EQ(platform::FoldCase("\xC3\x85\xC3\x84\xC3\x96 \xC3\x97 Z"), "\xC3\xA5\xC3\xA4\xC3\xB6 \xC3\x97 z");
}

// One listing answers every lookup: the name as spelled first, else one in another case.
TEST(DosFileNamesTest, ADirectoryListedOnceFindsNamesInAnyCase) {
  testsupport::ScopedWorkspace workspace;
  const auto dir = workspace.cwd() / "Kuvat" / "Sat";
  std::filesystem::create_directories(dir);
  // Two of the names differ only in case, so the test needs a file system that tells them apart.
  for (const char* name : {"s5121430.txt", "S5121440.TXT", "s5121440.txt", "R\xC3\x84.TXT"})
    testsupport::writeFile(dir / name, "x");
  const platform::DirectoryNames names("KUVAT/SAT");
  EXPECT_EQ(names.Directory(), "Kuvat/Sat");
  struct Case {
    const char* wanted;
    const char* found;
  } cases[] = {{"S5121430.TXT", "Kuvat/Sat/s5121430.txt"},
               {"s5121440.txt", "Kuvat/Sat/s5121440.txt"},
               {"S5121440.TXT", "Kuvat/Sat/S5121440.TXT"},
               {"r\xC3\xA4.txt", "Kuvat/Sat/R\xC3\x84.TXT"},
               {"S5121450.TXT", ""}};
  for (const Case& c : cases) EXPECT_EQ(names.Find(c.wanted), c.found) << c.wanted;
  // A directory that does not exist acts as an empty listing.
  EXPECT_EQ(platform::DirectoryNames("PUUTTUU").Find("S5121430.TXT"), "");
}

TEST(DosFileNamesTest, FileTimesRoundTrip) {
  testsupport::ScopedWorkspace workspace;
  const auto file = workspace.cwd() / "f.txt";
  testsupport::writeFile(file, "x");
  ASSERT_TRUE(platform::SetFileModificationTime(file, 818173800));
  std::time_t t = 0;
  ASSERT_TRUE(platform::FileModificationTime(file, t));
  EXPECT_EQ(t, 818173800);
  EXPECT_FALSE(platform::FileModificationTime((workspace.cwd() / "none").string(), t));
}

}  // namespace
