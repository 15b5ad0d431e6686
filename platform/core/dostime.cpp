#include "platform/core/dostime.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Seconds east of UTC of the zone's standard time. The zone is read again only when TZ
// changes, since tzset is costly and conversions run several times for each listed file.
long standardOffset() {
  static std::string zone;
  static bool known = false;
  static bool set = false;
  const char* tz = std::getenv("TZ");
  if (!known || set != (tz != nullptr) || (tz && zone != tz)) {
    tzset();
    zone = tz ? tz : "";
    set = tz != nullptr;
    known = true;
  }
  return -timezone;
}

constexpr std::int64_t kSecondsPerDay = 86400;

constexpr std::int64_t floorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
constexpr std::int64_t floorModulo(std::int64_t a, std::int64_t b) { return a - floorDivide(a, b) * b; }

// The days since 1 January 1970 of a date of the proleptic Gregorian calendar (month 1 to 12;
// a day beyond the month's end runs on into the next), and back: the civil-calendar formulas
// in whole numbers, which the C library's gmtime and timegm compute through its zone
// machinery and a lock, once for every listed file.
constexpr std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2;
  const std::int64_t era = floorDivide(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  std::int64_t year{1970};
  int month{1};
  int day{1};
};

constexpr CivilDate civilFromDays(std::int64_t days) {
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = floorDivide(shifted, 146097);
  const std::int64_t dayOfEra = shifted - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  return {yearOfEra + era * 400 + (month <= 2), month, static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1)};
}

static_assert(daysFromCivil(1970, 1, 1) == 0 && daysFromCivil(2000, 3, 1) == 11017);
static_assert(civilFromDays(11017).year == 2000 && civilFromDays(11017).month == 3 && civilFromDays(-1).day == 31);

// gmtime's reading of `t`.
std::tm brokenDownUtc(std::int64_t t) {
  const std::int64_t days = floorDivide(t, kSecondsPerDay);
  const std::int64_t second = t - days * kSecondsPerDay;
  const CivilDate date = civilFromDays(days);
  std::tm result{};
  result.tm_year = static_cast<int>(date.year - 1900);
  result.tm_mon = date.month - 1;
  result.tm_mday = date.day;
  result.tm_hour = static_cast<int>(second / 3600);
  result.tm_min = static_cast<int>(second / 60 % 60);
  result.tm_sec = static_cast<int>(second % 60);
  result.tm_wday = static_cast<int>(floorModulo(days + 4, 7));  // 1 January 1970 was a Thursday
  result.tm_yday = static_cast<int>(days - daysFromCivil(date.year, 1, 1));
  return result;
}

// timegm's reading of `tm`, fields out of their range (month 12, day 32, minute -5) running on
// into the next or back into the previous as timegm takes them.
std::int64_t secondsOfUtc(const std::tm& tm) {
  const std::int64_t months = static_cast<std::int64_t>(tm.tm_year) * 12 + tm.tm_mon;
  const std::int64_t year = floorDivide(months, 12) + 1900;
  const std::int64_t month = floorModulo(months, 12) + 1;
  return (daysFromCivil(year, month, 1) + tm.tm_mday - 1) * kSecondsPerDay + tm.tm_hour * 3600LL + tm.tm_min * 60LL +
         tm.tm_sec;
}

}  // namespace

std::tm BreakDownTimeNoDst(std::time_t t) {
  std::tm result = brokenDownUtc(static_cast<std::int64_t>(t) + standardOffset());
  result.tm_isdst = 0;
  return result;
}

std::time_t MakeTimeNoDst(const std::tm& local) {
  return static_cast<std::time_t>(secondsOfUtc(local) - standardOffset());
}

DosDateTime ToDosDateTime(std::time_t t) {
  const std::tm tm = BreakDownTimeNoDst(t);
  DosDateTime dos;
  dos.date = static_cast<WORD>(((std::max(tm.tm_year - 80, 0) & 0x7F) << 9) |
                               ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  dos.time = static_cast<WORD>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return dos;
}

std::time_t FromDosDateTime(DosDateTime dos) {
  std::tm tm{};
  tm.tm_year = (dos.date >> 9) + 80;
  tm.tm_mon = ((dos.date >> 5) & 0x0F) - 1;
  tm.tm_mday = dos.date & 0x1F;
  tm.tm_hour = dos.time >> 11;
  tm.tm_min = (dos.time >> 5) & 0x3F;
  tm.tm_sec = (dos.time & 0x1F) * 2;
  return MakeTimeNoDst(tm);
}

bool FileModificationTime(const std::string& path, std::time_t& time) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  time = info.st_mtime;
  return true;
}

bool SetFileModificationTime(const std::string& path, std::time_t time) {
  const timespec times[2] = {{time, 0}, {time, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace platform
