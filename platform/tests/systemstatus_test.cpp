// Free memory, free system resources and disk space from the kernel's own figures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/core/systemstatus.h"
#include "testsupport/workspace.h"

namespace {

std::uint64_t totalMemoryBytes() {
  std::FILE* meminfo = std::fopen("/proc/meminfo", "r");
  unsigned long long kilobytes = 0;
  if (meminfo) {
    if (std::fscanf(meminfo, "MemTotal: %llu kB", &kilobytes) != 1) kilobytes = 0;
    std::fclose(meminfo);
  }
  return kilobytes * 1024;
}

TEST(SystemStatusTest, FreeMemoryIsThePartOfTheMemoryAvailable) {
  const std::uint64_t free = GetFreeSpace();
  EXPECT_GT(free, 0u);
  EXPECT_LE(free, totalMemoryBytes());
  EXPECT_EQ(free % 1024, 0u);  // the kernel counts in kB
}

// Under a limit of 200 descriptors, 100 more open ones take half of the allowance.
TEST(SystemStatusTest, SystemResourcesAreTheFreeShareOfTheDescriptors) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const int before = GetFreeSystemResources();
  std::vector<int> opened;
  for (int i = 0; i < 100; ++i) opened.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int after = GetFreeSystemResources();
  for (int fd : opened) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);

  EXPECT_GT(before, 50);
  EXPECT_LT(before, 100);  // the test's own descriptors count
  EXPECT_EQ(before - after, 50);
}

TEST(SystemStatusTest, DiskFiguresAreThoseOfThePathsFileSystem) {
  testsupport::ScopedWorkspace workspace;
  DiskFree disk;
  ASSERT_TRUE(GetDiskFree(workspace.cwd().c_str(), disk));
  EXPECT_GT(disk.totalClusters, 0u);
  EXPECT_LE(disk.availableClusters, disk.totalClusters);
  EXPECT_GE(disk.bytesPerSector * disk.sectorsPerCluster, 512u);
  DiskFree missing;
  EXPECT_FALSE(GetDiskFree((workspace.cwd() / "no-such-directory").c_str(), missing));
  EXPECT_EQ(missing.totalClusters, 0u);
}

}  // namespace
