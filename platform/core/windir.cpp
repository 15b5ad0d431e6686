/*
 * Finds the package's directories from environment variables, with fallbacks where these are unset
 * or empty. The variables are read on each call, so a change shows at once.
 */
#include "platform/core/windir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string WindowsDirectory() {
  if (std::string dir = environmentValue("PILVIKKO_WINDIR"); !dir.empty()) return dir;
  std::string config = environmentValue("XDG_CONFIG_HOME");
  // An empty value fails this test just as a relative one does.
  if (!config.starts_with('/')) config = platform::HomeDirectory() + "/.config";
  return config + "/pilvikko";
}

namespace platform {

std::string HomeDirectory() {
  if (std::string home = environmentValue("HOME"); !home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives status 0 with a null result, so both are checked. pw_dir points
  // into the buffer, and the returned string copies it before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
  return found->pw_dir;
}

bool EnsureWindowsDirectory() {
  std::error_code error;
  std::filesystem::create_directories(WindowsDirectory(), error);
  // create_directories returns false for a directory that already exists, so success is judged by
  // what is there now.
  return std::filesystem::is_directory(WindowsDirectory(), error);
}

std::string ProgramDirectory() {
  if (std::string dir = environmentValue("PILVIKKO_PROGRAM_DIR"); !dir.empty()) return dir;
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace platform
