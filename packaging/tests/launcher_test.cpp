// The launchers as an installed package lays them out (bin/ beside lib/pilvikko), run with the
// environments a user, a service or a cron job gives them: where the data directory goes, and
// what a launcher says when no home can be found.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/workspace.h"

namespace {

namespace fs = std::filesystem;

// A child that could not be set up as the case wants (no mount namespace to be had).
constexpr int kNoIsolation = 200;
constexpr uid_t kUserWithHome = 54321;
constexpr uid_t kUserWithoutHome = 54322;

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another user's launcher must reach the programs through the workspace.
    fs::permissions(workspace_.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(root() / "usr" / "bin");
    fs::create_directories(root() / "usr" / "lib");
    fs::copy_file(fs::path(LAUNCHER_DIR) / "orviko", launcher());
    fs::permissions(launcher(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);  // as installed
    fs::create_directory_symlink(PILVIKKO_PROGRAM_DIR_FOR_TESTS, root() / "usr" / "lib" / "pilvikko");
  }

  fs::path root() const { return workspace_.root() / "package"; }
  fs::path launcher() const { return root() / "usr" / "bin" / "orviko"; }
  fs::path output() const { return workspace_.root() / "launcher.out"; }

  // A user database of the system's own users and one more, whose home is `home`.
  fs::path userDatabaseWith(uid_t uid, const fs::path& home) const {
    const fs::path database = workspace_.root() / "passwd";
    std::ifstream system("/etc/passwd");
    std::string users((std::istreambuf_iterator<char>(system)), {});
    users += "pilvikkotest:x:" + std::to_string(uid) + ":" + std::to_string(uid) + "::" + home.string() + ":/bin/sh\n";
    testsupport::writeFile(database, users);
    return database;
  }

  // Runs `orviko --version` through the launcher with `environment`, as `uid`, with
  // `userDatabase` in place of /etc/passwd when given; returns the exit status.
  int run(const std::vector<std::string>& environment, uid_t uid = getuid(),
          const std::optional<fs::path>& userDatabase = std::nullopt) {
    std::vector<std::string> args = {launcher().string(), "--version"};
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    variables.push_back("PATH=/usr/bin:/bin");
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string out = output().string();
    const pid_t child = fork();
    if (child == 0) {
      if (userDatabase) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(userDatabase->c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
          _exit(kNoIsolation);
      }
      const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(file, 1);
      dup2(file, 2);
      if (uid != getuid() && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) _exit(kNoIsolation);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string said() const { return testsupport::readFile(output()); }

  testsupport::ScopedWorkspace workspace_;
};

TEST_F(LauncherTest, TheDataDirectoryFollowsTheBaseDirectoryRules) {
  const fs::path home = workspace_.root() / "home";
  const fs::path data = workspace_.root() / "data";
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    fs::path made;
  };
  const Case cases[] = {
      {"the default", {"HOME=" + home.string()}, home / ".local" / "share" / "pilvikko"},
      {"an absolute XDG_DATA_HOME", {"HOME=" + home.string(), "XDG_DATA_HOME=" + data.string()}, data / "pilvikko"},
      {"a relative XDG_DATA_HOME", {"HOME=" + home.string(), "XDG_DATA_HOME=relative"},
       home / ".local" / "share" / "pilvikko"},
  };
  for (const Case& c : cases) {
    fs::remove_all(home);
    fs::remove_all(data);
    EXPECT_EQ(run(c.environment), 0) << c.what << ": " << said();
    EXPECT_EQ(said().rfind("orviko (Pilvikko) ", 0), 0u) << c.what << ": " << said();
    EXPECT_TRUE(fs::is_directory(c.made)) << c.what;
    EXPECT_FALSE(fs::exists(workspace_.cwd() / "relative")) << c.what;
  }
}

// Without HOME the launcher takes the home of the user's entry in the user database; a user
// without one is told so, and nothing is made at "/.local".
TEST_F(LauncherTest, WithoutHomeTheUsersEntryGivesIt) {
  const fs::path home = workspace_.root() / "home54321";
  fs::create_directories(home);
  ASSERT_EQ(chown(home.c_str(), kUserWithHome, kUserWithHome), 0);
  const fs::path database = userDatabaseWith(kUserWithHome, home);
  const int status = run({}, kUserWithHome, database);
  if (status == kNoIsolation) GTEST_SKIP() << "no mount namespace to put a user database of the test's own in";
  EXPECT_EQ(status, 0) << said();
  EXPECT_TRUE(fs::is_directory(home / ".local" / "share" / "pilvikko")) << said();

  EXPECT_EQ(run({}, kUserWithoutHome, database), 1);
  EXPECT_EQ(said(), "orviko: HOME ei ole asetettu eik\xc3\xa4 k\xc3\xa4ytt\xc3\xa4j\xc3\xa4tietokannassa ole kotihakemistoa; aseta HOME.\n");
  EXPECT_FALSE(fs::exists("/.local/share/pilvikko"));
}

}  // namespace
