/*
 * Each path is made once, on the first call, and kept in a function static; a failed set-up step
 * aborts the process.
 */
#include "testsupport/fuzzinput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fuzzing {

const std::string& InputFile(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // Truncating first drops the tail of a longer earlier input.
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  return path;
}

namespace {

std::string MakeScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pilvikko-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
  // Constructed before atexit registers the handler, so it is destroyed only after the handler has
  // used it.
  static const std::string removed = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removed, ignored);
  });
  return pattern;
}

}  // namespace

const std::string& ScratchDirectory() {
  static const std::string path = MakeScratchDirectory();
  return path;
}

}  // namespace fuzzing
