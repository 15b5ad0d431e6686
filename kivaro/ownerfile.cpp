#include "kivaro/ownerfile.h"

#include <sys/stat.h>

#include <string>

#include "platform/core/files.h"
#include "platform/core/profile.h"
#include "platform/core/windir.h"

namespace kivaro {

void restrictToOwner(const char* fileName) {
  constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
  platform::EnsureWindowsDirectory();
  const std::string path = platform::ProfilePath(fileName);
  if (chmod(path.c_str(), kOwnerReadWrite) == 0) return;
  // Only where no file stands yet (one that appeared meanwhile is kept as it is).
  platform::NewFile empty = platform::CreateFileAt(path, kOwnerReadWrite);
  if (empty) empty.Commit(platform::ExistingFile::Keep);
}

}  // namespace kivaro
