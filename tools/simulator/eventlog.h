// What the simulator did, one line per event, for the tests and whoever watches a session.
// Passwords never appear in it.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace simulator {

class EventLog {
 public:
  explicit EventLog(const std::string& path) {
    if (!path.empty()) file_ = std::fopen(path.c_str(), "a");
  }
  ~EventLog() {
    if (file_) std::fclose(file_);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Each line begins with the seconds since the simulator started.
  void write(const std::string& line) {
    if (!file_) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(file_, "%8.3f %s\n", seconds, line.c_str());
    std::fflush(file_);
  }

 private:
  std::FILE* file_{nullptr};
  std::chrono::steady_clock::time_point start_{std::chrono::steady_clock::now()};
};

}  // namespace simulator
