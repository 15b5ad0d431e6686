#include "readers/common/filereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/files.h"

namespace readers {

FileReader::~FileReader() {
  if (fd_ >= 0) close(fd_);
}

bool FileReader::Open(const char* path) {
  if (fd_ >= 0) close(fd_);
  fd_ = platform::OpenInputFile(path).release();
  return fd_ >= 0;
}

// A regular file gives fewer bytes than asked only at its end, so a short read ends the
// reading without one more read to hear it.
std::size_t FileReader::ReadFromFile(BYTE* into, std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    const std::size_t wanted = count - total;
    const ssize_t got = read(fd_, into + total, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
    if (static_cast<std::size_t>(got) < wanted) {
      endReached_ = true;
      break;
    }
  }
  fileOffset_ += total;
  return total;
}

std::size_t FileReader::Read(void* into, std::size_t count) {
  if (fd_ < 0) return 0;
  auto* out = static_cast<BYTE*>(into);
  std::size_t total = std::min(count, filled_ - position_);
  if (total > 0) std::memcpy(out, buffer_.data() + position_, total);
  position_ += total;
  while (total < count) {
    // Requests as large as a chunk skip the buffer: the bytes would only be copied twice.
    if (count - total >= buffer_.size()) return total + ReadFromFile(out + total, count - total);
    filled_ = ReadFromFile(buffer_.data(), buffer_.size());
    position_ = 0;
    if (filled_ == 0) break;
    const std::size_t part = std::min(count - total, filled_);
    std::memcpy(out + total, buffer_.data(), part);
    position_ = part;
    total += part;
  }
  return total;
}

std::optional<std::uint64_t> FileReader::BytesLeft() const {
  if (endReached_) return filled_ - position_;
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const std::uint64_t buffered = filled_ - position_;
  return size > fileOffset_ ? size - fileOffset_ + buffered : buffered;
}

}  // namespace readers
