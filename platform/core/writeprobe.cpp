#include "platform/core/writeprobe.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <mutex>

namespace platform {

namespace {

// A writer that opens the file in the instant the lease is held breaks it, and the kernel
// then signals the holder with SIGIO, whose default action ends the process. Nothing in the
// package uses SIGIO, so it is ignored; the writer waits at most until the lease is given
// back, which is at once.
void ignoreLeaseBreakSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGIO, SIG_IGN);
  });
}

}  // namespace

bool QuietLongEnough(const struct stat& info, std::time_t now) {
  return now - info.st_ctim.tv_sec >= kQuietSeconds;
}

bool StillBeingWritten(int fd, std::time_t now) {
  ignoreLeaseBreakSignal();
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
  }
  if (errno == EAGAIN) return true;
  struct stat info {};
  if (fstat(fd, &info) != 0) return true;
  return !QuietLongEnough(info, now);
}

}  // namespace platform
