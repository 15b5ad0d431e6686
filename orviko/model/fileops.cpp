#include "orviko/model/fileops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "orviko/model/filenames.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"

namespace {

std::string existingPath(std::string_view path) {
  return platform::ResolveCaseInsensitive(platform::ToSlashes(std::string(path)));
}

}  // namespace

bool CopyFileKeepTime(std::string_view name, std::string_view from, std::string_view to) {
  return platform::CopyFileKeepingTime(existingPath(JoinPath(from, name).Text()),
                                       JoinPath(existingPath(to), name).Text());
}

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
  // A move never replaces a file, as a DOS rename does not: the target must be deleted first.
  const bool moved = platform::MoveFileAtomically(existingPath(JoinPath(from, name).Text()),
                                                  JoinPath(existingPath(to), name).Text(),
                                                  platform::ExistingFile::Keep);
  return moved ? 0 : -1;
}
