// Telling a file that is still being written from a complete one, as the filing of arrived
// files asks it of every file before taking it up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "platform/core/writeprobe.h"
#include "testsupport/workspace.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class WriteProbeTest : public ::testing::Test {
 protected:
  fs::path file(const char* name) const { return workspace_.root() / name; }
  // The probe as the filing asks it: a descriptor of our own, open for reading.
  bool beingWritten(const fs::path& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    const bool result = platform::StillBeingWritten(fd, std::time(nullptr));
    ::close(fd);
    return result;
  }

  testsupport::ScopedWorkspace workspace_;
};

TEST_F(WriteProbeTest, AFileNobodyHoldsOpenForWritingIsComplete) {
  testsupport::writeFile(file("R5121430.GIF"), "GIF89a");
  EXPECT_FALSE(beingWritten(file("R5121430.GIF")));
}

TEST_F(WriteProbeTest, AFileOpenForWritingHereIsBeingWrittenUntilClosed) {
  const int writer = ::open(file("R5121430.GIF").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "GIF", 3), 3);
  EXPECT_TRUE(beingWritten(file("R5121430.GIF")));
  ::close(writer);
  EXPECT_FALSE(beingWritten(file("R5121430.GIF")));
}

// Another program copying the file in, which renames it to its final name before it has
// finished (an open file can be renamed): still being written under the new name.
TEST_F(WriteProbeTest, AWriterInAnotherProcessIsSeenAfterARename) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 3, file("copy.part").c_str(), O_WRONLY | O_CREAT, 0644);
  char sleep[] = "/bin/sleep", seconds[] = "30";
  char* argv[] = {sleep, seconds, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  while (!fs::exists(file("copy.part"))) usleep(1000);
  fs::rename(file("copy.part"), file("S5121430.GIF"));
  // The child has opened the file once it exists; its descriptor stays open while it sleeps.
  EXPECT_TRUE(beingWritten(file("S5121430.GIF")));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_FALSE(beingWritten(file("S5121430.GIF")));
}

// Without the kernel's word the file must have been left alone for a while.
TEST_F(WriteProbeTest, WithoutALeaseAFileMustHaveBeenQuiet) {
  struct stat info {};
  const std::time_t now = 1'000'000;
  info.st_ctim.tv_sec = now - platform::kQuietSeconds + 1;
  EXPECT_FALSE(platform::QuietLongEnough(info, now));
  info.st_ctim.tv_sec = now - platform::kQuietSeconds;
  EXPECT_TRUE(platform::QuietLongEnough(info, now));
}

}  // namespace
