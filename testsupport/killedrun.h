// The kill tests' method: a real program run and killed with SIGKILL after a delay (as a crash,
// a logout or a power cut would end it), at random points chosen between its start-up and its
// end, many times over.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace testsupport {

// Runs `program` (its standard output to /dev/null) and kills it after `delay` unless it has
// ended by then; how long it took when it ended by itself, nothing when it was killed.
inline std::optional<std::chrono::microseconds> RunUntilKilled(const std::string& program,
                                                              std::chrono::microseconds delay) {
  std::vector<char> path(program.begin(), program.end());
  path.push_back('\0');
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0) << program;
  posix_spawn_file_actions_destroy(&actions);
  const auto end = start + delay;
  bool ended = false;
  while (!(ended = waitpid(pid, nullptr, WNOHANG) == pid) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (ended) return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

// How long a whole run of `program` takes (it must end within `limit`).
inline std::chrono::microseconds TimeWholeRun(const std::string& program,
                                              std::chrono::microseconds limit = std::chrono::seconds(60)) {
  const std::optional<std::chrono::microseconds> took = RunUntilKilled(program, limit);
  EXPECT_TRUE(took.has_value()) << program << " did not end";
  return took.value_or(limit);
}

}  // namespace testsupport
