// The TIME dimension in the forms real services publish, as a table: each published value, the
// fetch's question (newer than, not after now, how many) and the TIME values a request writes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "verkkohaku/wmstime.h"

namespace {

using verkkohaku::Millis;

// A mistyped time in a test throws from value() and fails that test, so no comparison runs on a
// meaningless number.
Millis at(const char* text) { return verkkohaku::ParseInstant(text).value().at; }

// Members left out at the end of a row keep their defaults, which is why only the rows with
// unreadable elements give a last number. A new member belongs at the end, or the rows shift.
struct TimeCase {
  const char* what{""};
  const char* values{""};
  const char* after{""};  // empty: nothing held yet
  const char* now{""};
  // An upper bound: rows asking for 9 expect just the three or four instants that exist.
  std::size_t count{0};
  int fallbackMinutes{5};
  std::vector<std::string> expected;
  std::size_t unread{0};
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimeCase. A failure then shows the row's description in place of its raw bytes.
void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.what; }

// Expected values run from oldest to newest, whatever order was published. Without a period the
// steps fall on round multiples of the fallback: 11:52 to 12:13 by 5 minutes starts at 11:55, not
// 11:57. Months are counted from the start of the interval, not from the previous step: from 31
// October, November would end on the 30th, yet December is the 31st again and February the 28th.
const TimeCase kCases[] = {
    {"interval with milliseconds (FMI)", "2026-09-19T02:20:00.000Z/2026-10-03T12:30:00.000Z/PT5M", "", "2026-10-03T12:41:00Z", 3, 5,
     {"2026-10-03T12:20:00.000Z", "2026-10-03T12:25:00.000Z", "2026-10-03T12:30:00.000Z"}},
    {"interval without milliseconds (DWD, MapServer)", "2027-01-04T12:00:00Z/2027-01-04T12:10:00Z/PT5M", "", "2027-01-04T13:00:00Z", 5, 5,
     {"2027-01-04T12:00:00Z", "2027-01-04T12:05:00Z", "2027-01-04T12:10:00Z"}},
    {"only what is newer than the newest held", "2027-01-04T10:00:00Z/2027-01-04T12:00:00Z/PT10M", "2027-01-04T11:40:00Z",
     "2027-01-04T12:30:00Z", 5, 5, {"2027-01-04T11:50:00Z", "2027-01-04T12:00:00Z"}},
    {"nothing newer", "2027-01-04T10:00:00Z/2027-01-04T12:00:00Z/PT10M", "2027-01-04T12:00:00Z", "2027-01-04T12:30:00Z", 5, 5, {}},
    {"an interval reaching past now gives no future instant (EUMETView's 15 minutes)",
     "2027-01-04T00:00:00Z/2027-01-05T00:00:00Z/PT15M", "", "2027-01-04T12:20:00Z", 2, 5,
     {"2027-01-04T12:00:00Z", "2027-01-04T12:15:00Z"}},
    {"an irregular comma list (NOAA MRMS)", "2027-01-04T11:54:38Z,2027-01-04T11:56:36Z,2027-01-04T11:58:40Z,2027-01-04T12:00:38Z", "",
     "2027-01-04T12:05:00Z", 3, 5, {"2027-01-04T11:56:36Z", "2027-01-04T11:58:40Z", "2027-01-04T12:00:38Z"}},
    {"a list spread over lines, unordered", "\n  2027-01-04T12:10:00Z,\n  2027-01-04T12:00:00Z ,\n2027-01-04T12:05:00Z\n", "",
     "2027-01-04T13:00:00Z", 9, 5, {"2027-01-04T12:00:00Z", "2027-01-04T12:05:00Z", "2027-01-04T12:10:00Z"}},
    {"several intervals with a gap between (NASA GIBS)",
     "2027-01-04T10:00:00Z/2027-01-04T10:20:00Z/PT10M,2027-01-04T11:40:00Z/2027-01-04T12:00:00Z/PT10M", "2027-01-04T10:00:00Z",
     "2027-01-04T13:00:00Z", 4, 5, {"2027-01-04T10:20:00Z", "2027-01-04T11:40:00Z", "2027-01-04T11:50:00Z", "2027-01-04T12:00:00Z"}},
    {"instants and an interval mixed, one moment once", "2027-01-04T11:00:00Z/2027-01-04T11:30:00Z/PT15M,2027-01-04T11:30:00Z,2027-01-04T11:40:00Z",
     "", "2027-01-04T12:00:00Z", 9, 5, {"2027-01-04T11:00:00Z", "2027-01-04T11:15:00Z", "2027-01-04T11:30:00Z", "2027-01-04T11:40:00Z"}},
    {"\"current\" as the end", "2027-01-04T11:00:00Z/current/PT20M", "", "2027-01-04T12:10:00Z", 9, 5,
     {"2027-01-04T11:00:00Z", "2027-01-04T11:20:00Z", "2027-01-04T11:40:00Z", "2027-01-04T12:00:00Z"}},
    {"\"present\" as the end, written in capitals", "2027-01-04T11:00:00Z/PRESENT/PT30M", "", "2027-01-04T12:10:00Z", 9, 5,
     {"2027-01-04T11:00:00Z", "2027-01-04T11:30:00Z", "2027-01-04T12:00:00Z"}},
    {"an interval without a period takes the product's step", "2027-01-04T11:52:00Z/2027-01-04T12:13:00Z", "", "2027-01-04T13:00:00Z",
     9, 5, {"2027-01-04T11:55:00Z", "2027-01-04T12:00:00Z", "2027-01-04T12:05:00Z", "2027-01-04T12:10:00Z"}},
    {"minutes without seconds", "2027-01-04T12:00Z/2027-01-04T12:10Z/PT5M", "", "2027-01-04T13:00:00Z", 2, 5,
     {"2027-01-04T12:05Z", "2027-01-04T12:10Z"}},
    {"an offset instead of Z", "2027-01-04T14:00:00+02:00/2027-01-04T14:10:00+02:00/PT10M", "", "2027-01-04T13:00:00Z", 5, 5,
     {"2027-01-04T14:00:00+02:00", "2027-01-04T14:10:00+02:00"}},
    {"no zone at all: UTC", "2027-01-04T12:00:00,2027-01-04T12:30:00", "", "2027-01-04T12:20:00Z", 5, 5, {"2027-01-04T12:00:00"}},
    {"six digits of fraction", "2027-01-04T12:00:00.000000Z/2027-01-04T12:05:00.000000Z/PT5M", "", "2027-01-04T13:00:00Z", 1, 5,
     {"2027-01-04T12:05:00.000000Z"}},
    {"days (a daily product)", "2026-12-30/2027-01-04/P1D", "", "2027-01-04T13:00:00Z", 2, 5, {"2027-01-03", "2027-01-04"}},
    {"hours and minutes in one period", "2027-01-04T09:00:00Z/2027-01-04T12:00:00Z/PT1H30M", "", "2027-01-04T13:00:00Z", 5, 5,
     {"2027-01-04T09:00:00Z", "2027-01-04T10:30:00Z", "2027-01-04T12:00:00Z"}},
    {"an interval of days stepping by hours writes the hours", "2027-01-03/2027-01-04/PT6H", "2027-01-03T06:00:00Z",
     "2027-01-04T13:00:00Z", 9, 5, {"2027-01-03T12:00", "2027-01-03T18:00", "2027-01-04"}},
    {"calendar months, the last day kept in the short months", "2026-10-31T00:00:00Z/2027-03-31T00:00:00Z/P1M", "2026-12-01T00:00:00Z",
     "2027-03-01T00:00:00Z", 5, 5, {"2026-12-31T00:00:00Z", "2027-01-31T00:00:00Z", "2027-02-28T00:00:00Z"}},
    {"a long extent in seconds is never spelled out", "1970-01-01T00:00:00Z/2099-12-31T23:59:59Z/PT1S", "", "2027-01-04T12:00:00Z", 2, 5,
     {"2027-01-04T11:59:59Z", "2027-01-04T12:00:00Z"}},
    {"an element of another form is left out, the rest kept", "2027-01-04T12:00:00Z,yesterday,2027-01-04T12:05:00Z,2027-13-01T00:00:00Z",
     "", "2027-01-04T13:00:00Z", 5, 5, {"2027-01-04T12:00:00Z", "2027-01-04T12:05:00Z"}, 2},
    {"an end before the start, a zero or a broken period", "2027-01-04T12:00:00Z/2027-01-04T11:00:00Z/PT5M,"
     "2027-01-04T11:00:00Z/2027-01-04T12:00:00Z/PT0S,2027-01-04T11:00:00Z/2027-01-04T12:00:00Z/5M", "", "2027-01-04T13:00:00Z", 5, 5, {}, 3},
};

class TimeFormTest : public ::testing::TestWithParam<TimeCase> {};

// Checks both which instants are chosen and how they are written, because a service is asked for a
// time in the spelling it published.
TEST_P(TimeFormTest, TheNewestInstantsAreAskedForInTheFormPublished) {
  const TimeCase& c = GetParam();
  verkkohaku::TimeQuery query;
  // With nothing held, the lowest possible value makes every instant count as newer. The bound
  // itself is excluded: with 11:40 held and ten-minute steps, the first one asked for is 11:50.
  query.after = *c.after ? at(c.after) : INT64_MIN;
  // This bound is included: in the row stepping by seconds, now is 12:00:00 and 12:00:00 is the
  // last instant expected.
  query.notAfter = at(c.now);
  query.count = c.count;
  // The table gives minutes and the query takes milliseconds.
  query.fallbackStep = c.fallbackMinutes * verkkohaku::kMillisPerMinute;
  const verkkohaku::TimeSelection selection = verkkohaku::SelectNewestInstants(c.values, query);
  std::vector<std::string> written;
  // Comparing the written texts is stricter than comparing moments: 14:00+02:00 and 12:00Z are the
  // same moment, but only the published form passes. An interval of plain days stepped by six
  // hours has to add the hours, as in 2027-01-03T12:00, while its end stays 2027-01-04.
  for (const verkkohaku::Instant& instant : selection.instants) written.push_back(verkkohaku::FormatInstant(instant));
  EXPECT_EQ(written, c.expected);
  // Elements are counted between commas, an interval as one. "yesterday" and the month 13 make 2,
  // and the good instants beside them are kept; the last row has three bad intervals and so no
  // instants at all.
  EXPECT_EQ(selection.unreadElements, c.unread) << selection.firstUnread;
}

// Test names may not hold the spaces and brackets of the descriptions, so the row's index from 0
// is used. A row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(PublishedForms, TimeFormTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

// The instantiated suite above is registered as PublishedForms/TimeFormTest, so this plain test
// can share the name TimeFormTest without mixing two fixture classes in one suite, which
// googletest rejects.
TEST(TimeFormTest, AnInstantReadsBackAsWritten) {
  // The forms differ in fraction digits, seconds, zone and time of day; each must survive parsing,
  // so an instant has to carry its form along with its moment.
  for (const char* text : {"2027-01-04T12:05:00Z", "2027-01-04T12:05:00.000Z", "2027-01-04T12:05:00.5Z", "2027-01-04T12:05Z",
                           "2027-01-04", "2027-01-04T12:05:00-05:00", "2027-01-04T12:05:00", "2024-02-29T00:00:00Z"}) {
    const auto instant = verkkohaku::ParseInstant(text);
    ASSERT_TRUE(instant) << text;
    EXPECT_EQ(verkkohaku::FormatInstant(*instant), text);
  }
  // The offset is taken off to reach UTC: 14:05 at +02:00 is 12:05Z. The moments are equal
  // although the two are written differently.
  EXPECT_EQ(at("2027-01-04T14:05:00+02:00"), at("2027-01-04T12:05:00Z"));
  // Pins the unit and the origin: one second after the start of 1970 is 1000 milliseconds.
  EXPECT_EQ(at("1970-01-01T00:00:01Z"), 1000);
  // In turn: 29 February in a year that is no leap year, hour 24, a space in place of the T, a
  // character left over after the zone, and a year of two digits.
  for (const char* text : {"2027-02-29T00:00:00Z", "2027-01-04T24:00:00Z", "2027-01-04 12:00:00Z", "2027-01-04T12:00:00ZZ", "27-01-04"})
    EXPECT_FALSE(verkkohaku::ParseInstant(text)) << text;
}

}  // namespace
