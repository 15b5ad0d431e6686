#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/tasks.h"
#include "testsupport/workspace.h"

namespace {

bool waitUntilEnded(HTASK task) {
  for (int i = 0; i < 500 && IsTaskRunning(task); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !IsTaskRunning(task);
}

TEST(StartProgramTest, StartsTheResolvedProgramWithItsWordsAndShowCommand) {
  testsupport::ScopedWorkspace workspace;
  setenv("PILVIKKO_PROGRAM_DIR", PLATFORM_FIXTURE_DIR, 1);
  const auto out = workspace.cwd() / "args.txt";
  HTASK task = StartProgram("RECORDARGS.EXE " + out.string() + " -mtest.tmk  two", SW_SHOWMINIMIZED);
  ASSERT_GT(task, HANDLE_ERROR_LIMIT);
  ASSERT_TRUE(waitUntilEnded(task));
  EXPECT_EQ(testsupport::readFile(out), "-mtest.tmk\ntwo\nshow=2\n");
}

TEST(StartProgramTest, MissingProgramsGiveFileNotFound) {
  EXPECT_EQ(StartProgram("", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(StartProgram("no-such-program.exe x", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
}

TEST(StartProgramTest, ARunningTaskIsSeenUntilItEnds) {
  HTASK task = StartProgram("/bin/sleep 0.3", SW_SHOWNORMAL);
  ASSERT_GT(task, HANDLE_ERROR_LIMIT);
  EXPECT_TRUE(IsTaskRunning(task));
  EXPECT_TRUE(waitUntilEnded(task));
  EXPECT_FALSE(IsTaskRunning(task + 1000));
}

}  // namespace
