// The time stamps the programs exchange (the service's file headers, archive entries, the
// catalogue's newest files): 14 decimal digits, year (4), month, day, hour, minute and second
// (2 each), in local time with daylight saving off, as the DOS time functions take it.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kTimeStampDigits = 14;

struct TimeStamp {
  int year{0};
  int month{0};  // 1 to 12 in a well-formed stamp
  int day{0};
  int hour{0};
  int minute{0};
  int second{0};
};

// The stamp that `text` begins with: its first 14 characters must all be digits, and what
// follows them does not count. The fields are taken as they stand, without a range check.
std::optional<TimeStamp> ParseTimeStamp(std::string_view text);

// The time a stamp names; fields out of range carry over as in mktime (month 13 is January of
// the next year).
std::time_t TimeStampToTime(const TimeStamp& stamp);

// ParseTimeStamp and TimeStampToTime in one step.
std::optional<std::time_t> TimeFromTimeStamp(std::string_view text);

// The 14 digits of a time.
std::string FormatTimeStamp(std::time_t time);

}  // namespace platform
