// The 14-digit time stamp on arbitrary text, and the stamp of an arbitrary time. Checked
// besides the sanitizers: text gives a stamp exactly when it begins with 14 digits, and then
// every field in the range its digits allow; a stamp of a real calendar time comes back from
// its time as written; a time whose year has four digits gives 14 digits naming it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/dostime.h"
#include "platform/core/timestamp.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool BeginsWithDigits(std::string_view text) {
  if (text.size() < platform::kTimeStampDigits) return false;
  for (char c : text.substr(0, platform::kTimeStampDigits))
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsCalendarTime(const platform::TimeStamp& stamp) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (stamp.year < 1970 || stamp.month < 1 || stamp.month > 12 || stamp.day < 1) return false;
  const int days = kDays[stamp.month - 1] + (stamp.month == 2 && IsLeapYear(stamp.year) ? 1 : 0);
  return stamp.day <= days && stamp.hour < 24 && stamp.minute < 60 && stamp.second < 60;
}

void CheckText(std::string_view text) {
  const auto stamp = platform::ParseTimeStamp(text);
  Check(stamp.has_value() == BeginsWithDigits(text));
  if (!stamp) return;
  Check(stamp->year >= 0 && stamp->year <= 9999 && stamp->month <= 99 && stamp->day <= 99 && stamp->hour <= 99 &&
        stamp->minute <= 99 && stamp->second <= 99);
  const std::time_t time = platform::TimeStampToTime(*stamp);
  Check(platform::TimeFromTimeStamp(text) == time);
  if (IsCalendarTime(*stamp)) Check(platform::FormatTimeStamp(time) == text.substr(0, platform::kTimeStampDigits));
}

void CheckTime(std::time_t time) {
  const std::tm local = platform::BreakDownTimeNoDst(time);
  if (local.tm_year + 1900 < 0 || local.tm_year + 1900 > 9999) return;
  const std::string text = platform::FormatTimeStamp(time);
  Check(text.size() == platform::kTimeStampDigits && platform::TimeFromTimeStamp(text) == time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size >= sizeof(std::int64_t)) {
    // A time within 10,000 years of 1970 either way (146,097 days make 400 years): those from the
    // year 0 to 9999 have stamps.
    constexpr std::int64_t kTenThousandYears = std::int64_t{146097} * 86400 * 25;
    std::int64_t time = 0;
    std::memcpy(&time, data, sizeof time);
    CheckTime(static_cast<std::time_t>(time % kTenThousandYears));
  }
  return 0;
}
