// The figures a program shows of the system's state: free memory, free system resources and
// the free space of a disk, as this platform has them.
#pragma once

#include <cstdint>

// Free memory in bytes: the kernel's estimate of the memory available for new work without
// swapping (MemAvailable); 0 when it cannot be read.
std::uint64_t GetFreeSpace();

// The percentage of this program's file descriptors still free, against its soft limit
// (RLIMIT_NOFILE). Like the fixed handle tables of a Windows session, the descriptors are what
// every window connection, file, socket and started program draws from, and running out of
// them is what stops a program from opening more; 100 when no limit is set.
int GetFreeSystemResources();

// Raises this program's soft limit on file descriptors to `wanted` where it is lower and the
// hard limit allows (to the hard limit where that is lower still); never lowers it. Returns
// the soft limit then in force.
std::uint64_t RaiseDescriptorLimit(std::uint64_t wanted);

// The free space of a file system in the terms of the DOS query: a cluster is one fragment of
// the file system, of one sector of the fragment's size.
struct DiskFree {
  std::uint64_t availableClusters{0};  // for an unprivileged writer
  std::uint64_t totalClusters{0};
  std::uint64_t bytesPerSector{0};
  std::uint64_t sectorsPerCluster{0};
};

// The figures of the file system holding `path`; false when it cannot be asked.
bool GetDiskFree(const char* path, DiskFree& disk);
