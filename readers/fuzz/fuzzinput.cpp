/*
 * Keeps one in-memory file for the whole process and hands out its path.
 */
#include "readers/fuzz/fuzzinput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace fuzzing {

const std::string& InputFile(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // Truncating first keeps a longer previous input from leaving its tail behind.
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  return path;
}

}  // namespace fuzzing
