/*
 * Turns 14-digit stamps into times and back. Parsing cuts the digits into a TimeStamp by a table
 * of positions, and MakeTimeNoDst makes a time of it; formatting goes the other way through
 * BreakDownTimeNoDst.
 */
#include "platform/core/timestamp.h"

#include <array>
#include <cstdio>

#include "platform/core/dostime.h"

namespace platform {

namespace {

struct StampField {
  std::size_t offset{0};
  std::size_t length{0};
  int TimeStamp::*field{nullptr};
};

// The fields must cover the digits without a gap: the last one ends at 12 + 2 = 14, which is
// kTimeStampDigits.
constexpr std::array<StampField, 6> kStampFields{{
    {0, 4, &TimeStamp::year},
    {4, 2, &TimeStamp::month},
    {6, 2, &TimeStamp::day},
    {8, 2, &TimeStamp::hour},
    {10, 2, &TimeStamp::minute},
    {12, 2, &TimeStamp::second},
}};

}  // namespace

std::optional<TimeStamp> ParseTimeStamp(std::string_view text) {
  if (text.size() < kTimeStampDigits) return std::nullopt;
  const std::string_view digits = text.substr(0, kTimeStampDigits);
  for (const char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  TimeStamp stamp;
  for (const StampField& f : kStampFields) {
    int value = 0;
    for (const char c : digits.substr(f.offset, f.length)) value = value * 10 + (c - '0');
    stamp.*f.field = value;
  }
  return stamp;
}

std::time_t TimeStampToTime(const TimeStamp& stamp) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so 1995 becomes 95 and January 0.
  local.tm_year = stamp.year - 1900;
  local.tm_mon = stamp.month - 1;
  local.tm_mday = stamp.day;
  local.tm_hour = stamp.hour;
  local.tm_min = stamp.minute;
  local.tm_sec = stamp.second;
  return MakeTimeNoDst(local);
}

std::optional<std::time_t> TimeFromTimeStamp(std::string_view text) {
  const std::optional<TimeStamp> stamp = ParseTimeStamp(text);
  if (!stamp) return std::nullopt;
  return TimeStampToTime(*stamp);
}

std::string FormatTimeStamp(std::time_t time) {
  const std::tm local = BreakDownTimeNoDst(time);
  char text[32];
  // Zero padding keeps each field at its fixed place, so four-digit years give stamps that sort as
  // text in time order.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace platform
