// The 14-digit time stamps between the programs: what counts as one, what it means, and its
// text for a time.
#include <gtest/gtest.h>

#include "platform/core/timestamp.h"
#include "testsupport/workspace.h"

namespace {

TEST(TimeStampTest, FourteenLeadingDigitsMakeAStamp) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"20260105235959", true},  {"20240229235959xyz", true},  // what follows does not count
      {"19951203120507 N1:", true}, {"1995120312000x", false}, {"199512031200", false},
      {"1995 203120000", false}, {"-9951203120000", false},    {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ParseTimeStamp(c.text).has_value(), c.valid) << c.text;
    EXPECT_EQ(platform::TimeFromTimeStamp(c.text).has_value(), c.valid) << c.text;
  }
  const auto stamp = platform::ParseTimeStamp("19951203120507");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->year, 1995);
  EXPECT_EQ(stamp->month, 12);
  EXPECT_EQ(stamp->day, 3);
  EXPECT_EQ(stamp->hour, 12);
  EXPECT_EQ(stamp->minute, 5);
  EXPECT_EQ(stamp->second, 7);
}

TEST(TimeStampTest, StampsAreLocalTimeWithoutDaylightSaving) {
  testsupport::ScopedWorkspace workspace("EET-2EEST,M3.5.0/3,M10.5.0/4");
  // Midsummer noon in standard time (UTC+2) even though the zone keeps summer time then.
  EXPECT_EQ(platform::TimeFromTimeStamp("19950621120000"), 803728800);
  EXPECT_EQ(platform::TimeFromTimeStamp("19951203120000"), 817984800);
  EXPECT_EQ(platform::FormatTimeStamp(803728800), "19950621120000");
  EXPECT_EQ(platform::FormatTimeStamp(817984800 + 3599), "19951203125959");
  // Fields out of range carry over.
  EXPECT_EQ(platform::TimeFromTimeStamp("19951303120000"), platform::TimeFromTimeStamp("19960103120000"));
}

}  // namespace
