#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/dostime.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"
#include "testsupport/workspace.h"

namespace {

using platform::DosDateTime;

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
  EXPECT_EQ(t, 804592800);
  const std::tm back = platform::BreakDownTimeNoDst(t);
  EXPECT_EQ(back.tm_hour, 12);
  EXPECT_EQ(back.tm_isdst, 0);
}

TEST(DosDateTimeTest, PacksFieldsAtTwoSecondResolution) {
  testsupport::ScopedWorkspace workspace;
  const std::time_t t = platform::MakeTimeNoDst(makeTm(1995, 12, 5, 14, 30, 59));
  const DosDateTime dos = platform::ToDosDateTime(t);
  EXPECT_EQ(dos.date, (15 << 9) | (12 << 5) | 5);
  EXPECT_EQ(dos.time, (14 << 11) | (30 << 5) | 29);
  EXPECT_EQ(platform::FromDosDateTime(dos), t - 1);
}

TEST(DosFileNamesTest, ANameInAnotherCaseIsFound) {
  testsupport::ScopedWorkspace workspace;
  std::filesystem::create_directories(workspace.cwd() / "Kuvat" / "Sat");
  testsupport::writeFile(workspace.cwd() / "Kuvat" / "Sat" / "s5121430.gif", "x");
  EXPECT_EQ(platform::ResolveCaseInsensitive("KUVAT/SAT/S5121430.GIF"), "Kuvat/Sat/s5121430.gif");
  EXPECT_EQ(platform::ResolveCaseInsensitive("KUVAT/missing.gif"), "KUVAT/missing.gif");
  EXPECT_EQ(platform::ToSlashes("KUVAT\\SAT\\X.GIF"), "KUVAT/SAT/X.GIF");
}

TEST(DosFileNamesTest, AMarkedCapitalMatchesItsSmallLetter) {
  testsupport::ScopedWorkspace workspace;
  std::filesystem::create_directories(workspace.cwd() / "P\xC3\x84IVITYKSET");
  EXPECT_EQ(platform::ResolveCaseInsensitive("p\xC3\xA4ivitykset"), "P\xC3\x84IVITYKSET");
  EXPECT_EQ(platform::FoldCase("\xC3\x85\xC3\x84\xC3\x96 \xC3\x97 Z"), "\xC3\xA5\xC3\xA4\xC3\xB6 \xC3\x97 z");
}

// One listing answers every lookup: the name as spelled first, else one in another case.
TEST(DosFileNamesTest, ADirectoryListedOnceFindsNamesInAnyCase) {
  testsupport::ScopedWorkspace workspace;
  const auto dir = workspace.cwd() / "Kuvat" / "Sat";
  std::filesystem::create_directories(dir);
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
