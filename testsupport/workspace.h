// A temporary Windows directory and working directory for one test, with a fixed time zone.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace testsupport {

class ScopedWorkspace {
 public:
  explicit ScopedWorkspace(const char* tz = "EET-2") {
    char pattern[] = "/tmp/pilvikko-test-XXXXXX";
    root_ = mkdtemp(pattern);
    std::filesystem::create_directories(windir());
    std::filesystem::create_directories(cwd());
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(cwd());
    setenv("PILVIKKO_WINDIR", windir().c_str(), 1);
    // Running copies meet in the runtime folder; tests running side by side must not meet.
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedWorkspace() {
    std::filesystem::current_path(oldCwd_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScopedWorkspace(const ScopedWorkspace&) = delete;
  ScopedWorkspace& operator=(const ScopedWorkspace&) = delete;

  std::filesystem::path root() const { return root_; }
  std::filesystem::path windir() const { return root_ / "windows"; }
  std::filesystem::path cwd() const { return root_ / "work"; }

 private:
  std::filesystem::path root_;
  std::filesystem::path oldCwd_;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace testsupport
