/*
 * Starts real child processes through StartProgram and judges them by what they leave behind: a
 * file written by an argument recorder, or their entries under /proc. A result above
 * HANDLE_ERROR_LIMIT is a task that can be polled with IsTaskRunning, while a failed start returns
 * an error code instead. Programs are chosen partly through environment variables, which belong to
 * the whole process and so carry over from one test to the next unless reset.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/tasks.h"
#include "testsupport/workspace.h"

namespace {

// Polls every 10 ms up to 500 times, so a hung program fails the test after about five seconds;
// the last query gives the answer.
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
  // The output path is consumed by the recorder, and the double space yields no empty word;
  // SW_SHOWMINIMIZED is 2.
  EXPECT_EQ(testsupport::readFile(out), "-mtest.tmk\ntwo\nshow=2\n");
}

TEST(StartProgramTest, TheTextViewerOpensTheWholeTailAsOneFile) {
  testsupport::ScopedWorkspace workspace;
  // The argument recorder stands in for the viewer: it writes into the file it is given.
  setenv("PILVIKKO_TEXT_VIEWER", (std::filesystem::path(PLATFORM_FIXTURE_DIR) / "recordargs").c_str(), 1);
  const auto folder = workspace.cwd() / "tuote luettelo";
  std::filesystem::create_directories(folder);
  HTASK task = StartProgram("notepad  " + (folder / "R.TXT").string(), SW_SHOWNORMAL);
  // Cleared before the assertions, since a failing ASSERT leaves the test at once and would leak
  // the variable.
  unsetenv("PILVIKKO_TEXT_VIEWER");
  ASSERT_GT(task, HANDLE_ERROR_LIMIT);
  ASSERT_TRUE(waitUntilEnded(task));
  // Only the show line appears: had the path been split at its space, the recorder would have had
  // another file name and an extra word.
  EXPECT_EQ(testsupport::readFile(folder / "R.TXT"), "show=1\n");
}

TEST(StartProgramTest, MissingProgramsGiveFileNotFound) {
  EXPECT_EQ(StartProgram("", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(StartProgram("no-such-program.exe x", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  // The text viewer is the one the user chose, or none: no desktop opener stands in for it.
  unsetenv("PILVIKKO_TEXT_VIEWER");
  EXPECT_EQ(ChosenTextViewer(), "");
  EXPECT_EQ(StartProgram("notepad R.TXT", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  setenv("PILVIKKO_TEXT_VIEWER", "/no/such/viewer", 1);
  EXPECT_EQ(StartProgram("notepad R.TXT", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  unsetenv("PILVIKKO_TEXT_VIEWER");
}

TEST(StartProgramTest, ARunningTaskIsSeenUntilItEnds) {
  HTASK task = StartProgram("/bin/sleep 0.3", SW_SHOWNORMAL);
  ASSERT_GT(task, HANDLE_ERROR_LIMIT);
  EXPECT_TRUE(IsTaskRunning(task));
  EXPECT_TRUE(waitUntilEnded(task));
  EXPECT_FALSE(IsTaskRunning(task + 1000));
}

// The processes whose parent is this test, zombies included.
int childProcesses() {
  // Entries of /proc without a status file simply yield no lines. For "PPid:\t42", substr(5)
  // leaves "\t42", and stol skips the tab.
  int children = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("PPid:", 0) != 0) continue;
      if (std::stol(line.substr(5)) == getpid()) ++children;
      break;
    }
  }
  return children;
}

TEST(StartProgramTest, AForgottenTaskIsReapedWhenItEnds) {
  // A child left over from an earlier test would spoil the final count of zero.
  ASSERT_EQ(childProcesses(), 0);
  HTASK task = StartProgram("/bin/sleep 0.2", SW_SHOWNORMAL);
  ASSERT_GT(task, HANDLE_ERROR_LIMIT);
  ForgetTask(task);
  EXPECT_FALSE(IsTaskRunning(task));  // no longer known
  // Unreaped, the ended program would stay a zombie child for good.
  for (int i = 0; i < 500 && childProcesses() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(childProcesses(), 0);
}

}  // namespace
