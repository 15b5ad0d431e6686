#include "platform/core/dostime.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Seconds east of UTC of the zone's standard time. The zone is read again only when TZ
// changes, since tzset is costly and conversions run once per listed file.
long standardOffset() {
  static std::string zone;
  static bool known = false;
  const char* tz = std::getenv("TZ");
  const std::string current = tz ? std::string("=") + tz : std::string();
  if (!known || current != zone) {
    tzset();
    zone = current;
    known = true;
  }
  return -timezone;
}

}  // namespace

std::tm BreakDownTimeNoDst(std::time_t t) {
  std::time_t shifted = t + standardOffset();
  std::tm result{};
  gmtime_r(&shifted, &result);
  result.tm_isdst = 0;
  return result;
}

std::time_t MakeTimeNoDst(const std::tm& local) {
  std::tm copy = local;
  copy.tm_isdst = 0;
  return timegm(&copy) - standardOffset();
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
