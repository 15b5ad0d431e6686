// Programs a test starts as real processes: one with its output in a file (stopped when the
// test ends while it still runs), and the processes this one has started, as /proc shows them.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves the declaration of this variable to the program. Passing it to posix_spawn gives
// the child this process's environment.
extern char** environ;

namespace testsupport {

// Owns one child from start to collection. status_ stays empty until waitpid has delivered the
// exit status; from then on the process number may belong to another process, so nothing is sent
// to it any more.
class ChildProcess {
 public:
  ChildProcess(std::vector<std::string> args, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the opening of descriptor 1, so that errors land in the same file as the output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the call. The first argument must
    // be a path, as posix_spawn does not search PATH.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (running()) {
      kill(pid_, SIGKILL);
      // Collects the killed child, which would otherwise remain as a zombie.
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
  }
  // The exit status once the process has ended within `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Polls every 20 ms; running() stores the status as soon as the child has ended.
    while (running() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!status_) return std::nullopt;
    // Death by signal is reported the way shells do it: SIGKILL, number 9, gives 137.
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
  }
  void signal(int number) {
    if (running()) kill(pid_, number);
  }

 private:
  pid_t pid_{-1};
  std::optional<int> status_;
};

// A process that this one started: its name, state and environment (NUL-separated).
struct StartedProcess {
  pid_t pid{0};
  std::string name;
  char state{0};
  std::string environment;
};

// Lists direct children only, including ended ones not yet waited for, which show state 'Z'.
inline std::vector<StartedProcess> StartedProcesses() {
  std::vector<StartedProcess> found;
  DIR* proc = opendir("/proc");
  while (const dirent* entry = proc ? readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    // Entries that are not process numbers, such as "self", convert to 0.
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name may itself hold blanks and parentheses, hence the first '(' and the last ')': "42
    // (a) b) S 7" gives the name "a) b", state S and parent 7. A process that has vanished
    // meanwhile leaves the line empty and is skipped.
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent != getpid()) continue;
    std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string environment((std::istreambuf_iterator<char>(environ)), {});
    found.push_back({pid, line.substr(open + 1, close - open - 1), state, environment});
  }
  if (proc) closedir(proc);
  return found;
}

}  // namespace testsupport
