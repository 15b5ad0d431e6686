// Whether a file is still being written by another program. The modem program renames a file
// into the download directory only when it is complete, but a user or another tool may copy
// files there, and on Linux a file can be renamed or moved while it is still open: a file that
// some process holds open for writing is not taken up.
#pragma once

#include <sys/stat.h>

#include <ctime>

namespace platform {

// Where the kernel cannot tell (see StillBeingWritten), a file counts as complete once its
// status has not changed for this long.
inline constexpr std::time_t kQuietSeconds = 10;

// True while any process holds the regular file open for writing (`fd` is our own descriptor
// of it, open for reading only). Asked of the kernel with a read lease, which it refuses
// exactly while the file has a writer; the lease is given back at once. Where leases are not
// to be had (a file of another user, a file system without them), the file counts as being
// written while QuietLongEnough says no.
bool StillBeingWritten(int fd, std::time_t now);

// The rule without the kernel's word: the file's status (contents, times, name) last changed
// at least kQuietSeconds before `now`.
bool QuietLongEnough(const struct stat& info, std::time_t now);

}  // namespace platform
