#include "telvari/transfer/receivedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/core/dostime.h"

namespace telvari {

namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool copyContents(int from, int to) {
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(to, buffer, static_cast<std::size_t>(n))) return false;
  }
}

std::string directoryOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// A copy next to `to` under a temporary name, complete on the disk before it takes the name.
bool copyAcross(const std::string& from, const std::string& to, std::time_t time, bool setTime) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  std::string temporary = directoryOf(to) + "/.xfer-XXXXXX";
  const int target = mkstemp(temporary.data());
  if (target < 0) {
    ::close(source);
    return false;
  }
  struct stat sourceInfo {};
  bool copied = fstat(source, &sourceInfo) == 0 && copyContents(source, target) &&
                fchmod(target, sourceInfo.st_mode & 0777) == 0 && fsync(target) == 0;
  ::close(source);
  copied = ::close(target) == 0 && copied;
  if (copied && setTime) copied = platform::SetFileModificationTime(temporary, time);
  if (copied) copied = std::rename(temporary.c_str(), to.c_str()) == 0;
  if (!copied) {
    ::unlink(temporary.c_str());
    return false;
  }
  ::unlink(from.c_str());
  return true;
}

}  // namespace

bool TemporaryFile::create(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  failed_ = fd_ < 0;
  return !failed_;
}

void TemporaryFile::write(std::string_view bytes) {
  if (fd_ < 0 || !writeAll(fd_, bytes.data(), bytes.size())) failed_ = true;
}

void TemporaryFile::close() {
  if (fd_ >= 0 && ::close(fd_) != 0) failed_ = true;
  fd_ = -1;
}

std::string PlainFileName(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/:");
  const std::string_view plain = separator == std::string_view::npos ? name : name.substr(separator + 1);
  if (plain.empty() || plain == "." || plain == "..") return {};
  for (char c : plain)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return {};
  return std::string(plain);
}

MoveResult MoveIntoPlace(const std::string& from, const std::string& to, std::time_t time,
                         bool setTime) {
  if (setTime && !platform::SetFileModificationTime(from, time)) return MoveResult::Failed;
  if (std::rename(from.c_str(), to.c_str()) == 0) return MoveResult::Renamed;
  if (errno != EXDEV) return MoveResult::Failed;
  return copyAcross(from, to, time, setTime) ? MoveResult::Copied : MoveResult::Failed;
}

}  // namespace telvari
