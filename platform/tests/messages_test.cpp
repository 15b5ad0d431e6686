// The regular points of long work: the hook runs on its own thread only, at most once per
// interval from the regular points, and always when the queue is drained.
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/messages.h"

namespace {

int runs = 0;
void countRun() { ++runs; }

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
