// Time-ordered listings of a series directory's image files.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/dostime.h"
#include "platform/core/files.h"

// The most image files a listing holds; a series never shows more.
inline constexpr int kMaxImageFiles = 512;

// One file of a listing.
struct ImageFileRecord {
  std::string name;                 // as stored in the directory
  platform::DosDateTime fileTime;   // the file's date and time, DOS resolution
  std::uint64_t size{0};
  std::tm imageTime{};              // from the time code of the name and the file date
  std::time_t timeValue{-1};        // imageTime in seconds since 1970; -1 before 1970
};

using FileNameFilter = bool (*)(std::string_view name);

// Lists the ordinary files of `directory` (no subdirectories, no hidden files) that `filter`
// accepts. With `records` the newest `maxCount` of them are recorded, oldest first; without it
// they are only counted, up to `maxCount`. An unreadable or missing directory lists nothing.
// Returns the number of files listed.
int ListImageFiles(std::string_view directory, std::vector<ImageFileRecord>* records,
                   FileNameFilter filter, int maxCount);
// The same in a directory held open: what is deleted after the listing is deleted relative to
// it (platform::OpenDirectory).
int ListImageFiles(const platform::OpenDirectory& directory, std::vector<ImageFileRecord>* records,
                   FileNameFilter filter, int maxCount);
