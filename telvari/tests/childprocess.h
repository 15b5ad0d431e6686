// A program the test starts as a real process, with its output in a file; one still running
// when the test ends is stopped.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace telvari::testing {

// Owns one process from start to reaping. The other methods ask running() first, which is the
// place where the exit status is collected.
class ChildProcess {
 public:
  // args[0] must be the program's path, as posix_spawn does not search PATH. argv points into this
  // copy of the strings.
  ChildProcess(std::vector<std::string> args, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // A failed start leaves -1, which running() rejects; kill with -1 would signal every process
    // it may reach.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (running()) {
      kill(pid_, SIGKILL);
      // Reaps the killed process, so no zombie remains.
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    // waitpid gives 0 while the process runs. The status is kept because a process can be reaped
    // only once.
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
  }
  // The exit status once the process has ended within `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!status_) return std::nullopt;
    // Death by a signal is reported as shells do: SIGKILL, 9, gives 137.
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
  }
  void signal(int number) {
    if (running()) kill(pid_, number);
  }

 private:
  pid_t pid_{-1};
  std::optional<int> status_;
};

}  // namespace telvari::testing
