// DOS file dates and times, local time with daylight saving off.
#pragma once

#include <ctime>
#include <string>

#include "platform/core/wintypes.h"

namespace platform {

// Local time with daylight saving off in both directions: the zone's standard offset is used
// all year, so a conversion and its inverse always agree.
std::tm BreakDownTimeNoDst(std::time_t t);
std::time_t MakeTimeNoDst(const std::tm& local);

struct DosDateTime {
  WORD date{0};  // bits 15-9 year - 1980, 8-5 month, 4-0 day
  WORD time{0};  // bits 15-11 hour, 10-5 minute, 4-0 second / 2
};

DosDateTime ToDosDateTime(std::time_t t);
std::time_t FromDosDateTime(DosDateTime dos);

// A file's modification time; false when the file cannot be examined.
bool FileModificationTime(const std::string& path, std::time_t& time);
bool SetFileModificationTime(const std::string& path, std::time_t time);

}  // namespace platform
