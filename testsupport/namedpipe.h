// A named pipe standing where a program expects a file, and a watch on it: a reader that opens
// the pipe and waits for a writer is let go at once (a writer opens and closes the other end),
// so a program that would hang there ends, and the test can tell that it opened the pipe.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace testsupport {

class NamedPipe {
 public:
  explicit NamedPipe(std::filesystem::path path) : path_(std::move(path)) {
    created_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (created_) watch_ = std::thread([this] { Watch(); });
  }
  ~NamedPipe() {
    stop_ = true;
    if (watch_.joinable()) watch_.join();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  bool created() const { return created_; }
  // Somebody opened the pipe for reading (and was let go).
  bool opened() const { return opened_; }

 private:
  // Opening the writing end without waiting succeeds only while a reader has the pipe open.
  void Watch() {
    while (!stop_) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        opened_ = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::filesystem::path path_;
  bool created_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread watch_;
};

}  // namespace testsupport
