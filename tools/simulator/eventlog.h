// What the simulator did, one line per event, for the tests and whoever watches a session.
// Passwords never appear in it.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/files.h"

namespace simulator {

class EventLog {
 public:
  // Lines are added to what the file holds; a link at `path` is not followed (no log then).
  explicit EventLog(const std::string& path) {
    if (!path.empty()) file_ = platform::OpenAppendFile(path);
  }

  // Each line begins with the seconds since the simulator started, and goes out in one write.
  void write(const std::string& line) {
    if (!file_) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%8.3f ", seconds);
    platform::WriteAll(file_.get(), stamp + line + "\n");
  }

 private:
  platform::FileDescriptor file_;
  std::chrono::steady_clock::time_point start_{std::chrono::steady_clock::now()};
};

}  // namespace simulator
