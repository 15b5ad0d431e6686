#include "orviko/model/imagelist.h"

#include <sys/stat.h>

#include <algorithm>

#include "orviko/model/filenames.h"
#include "platform/core/paths.h"

namespace {

// The file date as DOS keeps it: to the minute for the image time, seconds dropped.
std::tm brokenDownDosTime(platform::DosDateTime dos) {
  std::tm t{};
  t.tm_min = (dos.time >> 5) & 0x3F;
  t.tm_hour = dos.time >> 11;
  t.tm_mday = dos.date & 0x1F;
  t.tm_mon = ((dos.date >> 5) & 0x0F) - 1;
  t.tm_year = (dos.date >> 9) + 80;
  return t;
}

ImageFileRecord recordFor(std::string name, const struct stat& info) {
  ImageFileRecord record;
  record.fileTime = platform::ToDosDateTime(info.st_mtime);
  record.size = static_cast<std::uint64_t>(info.st_size);
  record.imageTime = brokenDownDosTime(record.fileTime);
  ImageTimeFromName(record.imageTime, std::string_view(name).substr(1));
  const std::time_t value = platform::MakeTimeNoDst(record.imageTime);
  record.timeValue = value < 0 ? -1 : value;
  record.name = std::move(name);
  return record;
}

// Oldest first. Images whose time lies before 1970 have no time value; they come first, in
// name order, so that the order is total whatever mix of times a directory holds. Equal
// times are put in name order too, which keeps listings of the same files alike.
bool olderThan(const ImageFileRecord& a, const ImageFileRecord& b) {
  const bool aUntimed = a.timeValue == -1;
  const bool bUntimed = b.timeValue == -1;
  if (aUntimed != bUntimed) return aUntimed;
  if (!aUntimed && a.timeValue != b.timeValue) return a.timeValue < b.timeValue;
  return a.name < b.name;
}

}  // namespace

int ListImageFiles(std::string_view directory, std::vector<ImageFileRecord>* records,
                   FileNameFilter filter, int maxCount) {
  const std::string path =
      platform::ResolveCaseInsensitive(platform::ToSlashes(std::string(directory)));
  return ListImageFiles(platform::OpenDirectory::At(path), records, filter, maxCount);
}

int ListImageFiles(const platform::OpenDirectory& directory, std::vector<ImageFileRecord>* records,
                   FileNameFilter filter, int maxCount) {
  if (records) records->clear();
  int count = 0;
  for (platform::DirectoryEntry& entry : directory.Entries(platform::LinkAtName::Follow, filter)) {
    if (entry.name.starts_with('.') || !S_ISREG(entry.status.st_mode)) continue;
    if (records) records->push_back(recordFor(std::move(entry.name), entry.status));
    ++count;
  }
  if (!records) return std::min(count, maxCount);
  std::sort(records->begin(), records->end(), olderThan);
  // The newest files are kept: a directory that holds more than a listing shows its latest.
  if (count > maxCount) {
    records->erase(records->begin(), records->end() - maxCount);
    count = maxCount;
  }
  return count;
}
