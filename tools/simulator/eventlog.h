// What the simulator did, one line per event, for the tests and whoever watches a session.
// Passwords never appear in it.
#pragma once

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

  void write(const std::string& line) {
    if (!file_) return;
    std::fputs((line + "\n").c_str(), file_);
    std::fflush(file_);
  }

 private:
  std::FILE* file_{nullptr};
};

}  // namespace simulator
