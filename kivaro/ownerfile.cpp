#include "kivaro/ownerfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/core/profile.h"
#include "platform/core/windir.h"

namespace kivaro {

void restrictToOwner(const char* fileName) {
  constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
  platform::EnsureWindowsDirectory();
  const std::string path = platform::ProfilePath(fileName);
  if (chmod(path.c_str(), kOwnerReadWrite) == 0) return;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerReadWrite);
  if (fd >= 0) close(fd);
}

}  // namespace kivaro
