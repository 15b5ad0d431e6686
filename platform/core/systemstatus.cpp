/*
 * Asks the kernel for memory, descriptor and disk figures, through /proc and system calls. Nothing
 * is cached, so each call gives the state at that moment.
 */
#include "platform/core/systemstatus.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The descriptors open in this process, not counting the one that lists them.
std::uint64_t openDescriptors() {
  DIR* listing = opendir("/proc/self/fd");
  if (!listing) return 0;
  std::uint64_t count = 0;
  while (const dirent* entry = readdir(listing))
    if (entry->d_name[0] != '.') ++count;
  closedir(listing);
  // The listing holds a descriptor of its own, which is taken off again; the test keeps the
  // unsigned count from wrapping below 0.
  return count > 0 ? count - 1 : 0;
}

}  // namespace

std::uint64_t GetFreeSpace() {
  std::FILE* meminfo = std::fopen("/proc/meminfo", "re");
  if (!meminfo) return 0;
  unsigned long long kilobytes = 0;
  char line[128];
  while (std::fgets(line, sizeof line, meminfo)) {
    // Only the line with this label yields 1; the others leave the figure at 0.
    if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) break;
  }
  std::fclose(meminfo);
  return static_cast<std::uint64_t>(kilobytes) * 1024;
}

int GetFreeSystemResources() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur == 0) return 100;
  const std::uint64_t allowed = limit.rlim_cur;
  // More descriptors can be open than a limit lowered later allows, and the unsigned subtraction
  // below would then wrap. With 1024 allowed and 100 used the result is 92400 / 1024, cut to 90.
  const std::uint64_t used = std::min(openDescriptors(), allowed);
  return static_cast<int>((allowed - used) * 100 / allowed);
}

std::uint64_t RaiseDescriptorLimit(std::uint64_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    // With a soft limit of 1024, a hard limit of 4096 and 8192 wanted, this gives 4096.
    const rlim_t raised = limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, limit.rlim_max);
    if (raised > limit.rlim_cur) {
      limit.rlim_cur = raised;
      // After a refusal the limit is read again, so the result is the one in force.
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
    }
  }
  return limit.rlim_cur;
}

bool GetDiskFree(const char* path, DiskFree& disk) {
  struct statvfs info {};
  if (statvfs(path, &info) != 0) return false;
  disk.availableClusters = info.f_bavail;
  disk.totalClusters = info.f_blocks;
  // statvfs counts f_blocks and f_bavail in units of f_frsize, not f_bsize.
  disk.bytesPerSector = info.f_frsize;
  disk.sectorsPerCluster = 1;
  return true;
}
