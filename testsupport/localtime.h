// Time values of dates written in a test, read as the programs read dates: local time with
// daylight saving off.
#pragma once

#include <ctime>

#include "platform/core/dostime.h"

namespace testsupport {

inline std::time_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return platform::MakeTimeNoDst(t);
}

}  // namespace testsupport
