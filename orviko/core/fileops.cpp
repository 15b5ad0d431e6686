/*
 * Copies and moves single files between directories, and deletes a directory along with the plain
 * files in it. Source paths and directories are first matched to what is on disk regardless of
 * case, while the file name at the target is used as given. A move tries a rename first and falls
 * back on the copy routine behind CopyFileKeepTime when the target lies on another file system.
 * Copying dispatches pending messages after each chunk, so other program code can run before a
 * copy returns.
 */
#include "orviko/core/fileops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "orviko/core/filenames.h"
#include "platform/core/dostime.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"

namespace {

// Large enough that a copy is not slowed down by the message dispatch after every chunk,
// small enough that the windows stay responsive on a slow disk.
constexpr std::size_t kCopyChunkSize = 64 * 1024;

std::string existingPath(std::string_view path) {
  return platform::ResolveCaseInsensitive(platform::ToSlashes(std::string(path)));
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  // Two owners of one descriptor would close it twice, the second time perhaps hitting another
  // file opened since under the same number.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// write() may take fewer bytes than offered: if 40000 of 65536 are taken, the loop goes on with
// the remaining 25536.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool copyContents(int source, int target) {
  std::vector<char> chunk(kCopyChunkSize);
  for (;;) {
    const ssize_t got = read(source, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!writeAll(target, chunk.data(), static_cast<std::size_t>(got))) return false;
    DispatchPendingMessages();
  }
  DispatchPendingMessages();
  return true;
}

// Device and inode together identify a file, so links and other spellings of a path are
// recognised. A path that stat cannot reach, such as a target not yet created, counts as
// different.
bool sameFile(const struct stat& a, const std::string& otherPath) {
  struct stat b {};
  return stat(otherPath.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool copyKeepingTime(const std::string& sourcePath, const std::string& targetPath) {
  FileDescriptor source(open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!source.valid() || fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Truncating the target would destroy the source.
  if (sameFile(info, targetPath)) return true;
  FileDescriptor target(
      open(targetPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!target.valid()) return false;
  if (!copyContents(source.get(), target.get())) return false;
  // Comes after the last write, which would otherwise set the time to now again.
  return platform::SetFileModificationTime(targetPath, info.st_mtime);
}

}  // namespace

bool CopyFileKeepTime(std::string_view name, std::string_view from, std::string_view to) {
  return copyKeepingTime(existingPath(JoinPath(from, name).Text()),
                         JoinPath(existingPath(to), name).Text());
}

// Not recursive: subdirectories and names starting with a dot stay, and rmdir then leaves the
// directory in place without a report.
void DeleteDirectory(std::string_view directory) {
  const std::string path = existingPath(directory);
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
  rmdir(path.c_str());
}

int MoveFileBetween(std::string_view name, std::string_view from, std::string_view to) {
  const std::string sourcePath = existingPath(JoinPath(from, name).Text());
  const std::string targetPath = JoinPath(existingPath(to), name).Text();
  // A move never replaces a file: the target must be deleted first.
  struct stat info {};
  // lstat also finds a symbolic link whose destination is gone, so such a link blocks the move
  // too.
  if (lstat(targetPath.c_str(), &info) == 0) return -1;
  if (std::rename(sourcePath.c_str(), targetPath.c_str()) == 0) return 0;
  if (errno != EXDEV) return -1;
  // Another file system: copy, then remove the original only when the copy is complete.
  if (!copyKeepingTime(sourcePath, targetPath)) {
    unlink(targetPath.c_str());
    return -1;
  }
  return unlink(sourcePath.c_str()) == 0 ? 0 : -1;
}
