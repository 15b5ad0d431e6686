// The regular points of long work: the hook runs on its own thread only, at most once per
// interval from the regular points, and always when the queue is drained.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/core/messages.h"

namespace {

int runs = 0;
void countRun() { ++runs; }

constexpr int kNoTimeNamespace = 77;

// The machine's clocks as seen in a time namespace whose monotonic and boot clocks were set
// back to read `sinceBoot`: what a program sees on a machine booted that long ago.
bool enterClockBootedAgo(int sinceBoot) {
  // A user namespace lets a process without the privilege make the time namespace.
  if (unshare(CLONE_NEWTIME) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWTIME) != 0) return false;
  timespec monotonic{};
  timespec boot{};
  clock_gettime(CLOCK_MONOTONIC, &monotonic);
  clock_gettime(CLOCK_BOOTTIME, &boot);
  std::ofstream offsets("/proc/self/timens_offsets");
  offsets << "monotonic " << sinceBoot - monotonic.tv_sec << " 0\nboottime " << sinceBoot - boot.tv_sec << " 0\n";
  offsets.close();
  return static_cast<bool>(offsets);
}

// Runs `check` in a process on a clock booted `sinceBoot` seconds ago; its answer, or none
// where the system allows no time namespace. A namespace holds the children made after it, so
// a helper process makes it and runs the check in a child of its own.
std::optional<bool> RunOnAClockBootedAgo(int sinceBoot, bool (*check)()) {
  const pid_t helper = fork();
  if (helper == 0) {
    if (!enterClockBootedAgo(sinceBoot)) _exit(kNoTimeNamespace);
    const pid_t child = fork();
    if (child == 0) _exit(check() ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) _exit(2);
    _exit(WEXITSTATUS(status));
  }
  int status = 0;
  if (helper < 0 || waitpid(helper, &status, 0) != helper || !WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == kNoTimeNamespace) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { runs = 0; }
  void TearDown() override { SetDispatchHook(nullptr); }
};

TEST_F(DispatchTest, WithoutAnIntervalEveryPointRunsTheHook) {
  DispatchPendingMessages();  // no hook: nothing to run
  SetDispatchHook(countRun);
  for (int i = 0; i < 5; ++i) DispatchPendingMessages();
  DrainPendingMessages();
  EXPECT_EQ(runs, 6);
}

// An interval far longer than the test lets only the first point through.
TEST_F(DispatchTest, WithAnIntervalThePointsRunTheHookAtMostThatOftenButADrainAlways) {
  SetDispatchHook(countRun, 3600 * 1000);
  for (int i = 0; i < 1000; ++i) DispatchPendingMessages();
  EXPECT_EQ(runs, 1);
  DrainPendingMessages();
  DrainPendingMessages();
  EXPECT_EQ(runs, 3);
  DispatchPendingMessages();
  EXPECT_EQ(runs, 3);
}

// On a machine booted a second ago the steady clock's zero is a second back, well within the
// interval: the first point still runs the hook.
TEST_F(DispatchTest, OnAFreshlyBootedMachineTheFirstPointRunsTheHook) {
  const std::optional<bool> ran = RunOnAClockBootedAgo(1, [] {
    SetDispatchHook(countRun, 60 * 1000);
    DispatchPendingMessages();
    DispatchPendingMessages();
    return runs == 1;
  });
  if (!ran) GTEST_SKIP() << "this system makes no time namespace";
  EXPECT_TRUE(*ran);
}

TEST_F(DispatchTest, OtherThreadsNeverRunTheHook) {
  SetDispatchHook(countRun);
  std::thread worker([] {
    DispatchPendingMessages();
    DrainPendingMessages();
  });
  worker.join();
  EXPECT_EQ(runs, 0);
  DispatchPendingMessages();
  EXPECT_EQ(runs, 1);
}

}  // namespace
