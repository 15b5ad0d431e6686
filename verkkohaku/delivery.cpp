/*
 * Puts fetched bytes into the download directory through platform::NewFile, which gives a file its
 * name at Commit(). Pictures pass through a decoder while still unnamed; other files are written
 * without that check. A return before Commit() leaves nothing under the name, so the failure paths
 * need no cleaning up.
 */
#include "verkkohaku/delivery.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/files.h"
#include "verkkohaku/texts.h"

namespace verkkohaku {

namespace {

constexpr const char* kWrappedBy = "verkkohaku";

// The reader opens the file by a path. The new file has no name yet, but this process holds
// it open, and the reader (or a program it starts, as JPGPIX starts JPGCONV) reaches it
// through this process's descriptor.
std::string descriptorPath(int fd) { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd); }

// The bytes must be written before this is called, and the file must stay open through it, since
// the path leads through its descriptor. check.format is dereferenced, so it may not be null.
std::optional<std::string> decodes(const platform::NewFile& file, const Delivery::PictureCheck& check,
                                   PictureReaders& readers) {
  const std::optional<PictureReaders::Size> size = readers.Decode(descriptorPath(file.fd()), *check.format);
  if (!size) return std::string(text::kDoesNotDecode);
  if (size->width != check.width || size->height != check.height)
    return text::WrongSize(size->width, size->height, check.width, check.height);
  return std::nullopt;
}

}  // namespace

bool Delivery::Holds(const std::string& name) const {
  struct stat status {};
  // lstat does not follow links, so a link at the name counts as held even if its target is gone.
  // Any error counts as not held.
  return ::lstat((directory_ + "/" + name).c_str(), &status) == 0;
}

std::optional<std::string> Delivery::Picture(const std::string& name, std::string_view bytes, std::time_t time,
                                             const PictureCheck& check, PictureReaders& readers) {
  platform::NewFile file = platform::CreateFileBeneath(directory_, name, {.createDirectories = false, .mode = 0644});
  if (!file || !file.Write(bytes)) return text::kCannotWrite + directory_;
  if (auto problem = decodes(file, check, readers)) return problem;
  // The date is set before the name is given, so filing, which reads a letter's newest stamp from
  // file times, cannot meet the file with the time of writing.
  if (!file.SetTimes(time) || !file.Commit()) return text::kCannotWrite + directory_;
  return std::nullopt;
}

std::optional<std::string> Delivery::CheckPicture(std::string_view bytes, const PictureCheck& check,
                                                  PictureReaders& readers) {
  // This name is never taken, because no Commit() follows.
  platform::NewFile file = platform::CreateFileBeneath(directory_, "verkkohaku.tarkistus");
  if (!file || !file.Write(bytes)) return text::kCannotWrite + directory_;
  return decodes(file, check, readers);  // the file is discarded unnamed
}

bool Delivery::File(const std::string& name, std::string_view bytes, std::time_t time) {
  platform::NewFile file = platform::CreateFileBeneath(directory_, name, {.createDirectories = false, .mode = 0644});
  return file && file.Write(bytes) && file.SetTimes(time) && file.Commit();
}

bool Delivery::Wrapped(const std::string& name, const char* tag, const std::string& newName, std::string_view content,
                       std::time_t time) {
  // For a map the file starts with the lines KZ_TAUSTA, verkkohaku and the new name, and the
  // content follows byte for byte. The new name must not hold a line break, or its remainder would
  // be read as content.
  std::string bytes = std::string(tag) + "\n" + kWrappedBy + "\n" + newName + "\n";
  bytes += content;
  return File(name, bytes, time);
}

}  // namespace verkkohaku
