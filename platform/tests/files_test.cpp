// The file module on real files: input files that could block, atomic replacement, new files
// beneath a base directory with links planted on the way, moves within and across file
// systems, copies with their time, and writers killed before they commit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/core/files.h"
#include "platform/core/messages.h"
#include "testsupport/workspace.h"

namespace {

namespace fs = std::filesystem;
using platform::ExistingFile;
using testsupport::readFile;
using testsupport::ScopedWorkspace;
using testsupport::writeFile;

// Bare names of the direct entries, hidden ones and dangling links included, so a temporary file
// left behind makes a comparison fail. The set makes the order of listing irrelevant.
std::set<std::string> entriesOf(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

// lstat, so that a link would show its own bits and not its target's. The mask drops the file type
// and keeps the permission bits with set-id and sticky.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Follows links and gives whole seconds, enough for the times the tests set.
std::time_t modifiedAt(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mtime;
}

// The test framework builds a new fixture for each test, so the working directory starts afresh
// and tests can compare its complete listing.
class FilesTest : public ::testing::Test {
 protected:
  fs::path here(const std::string& name) const { return workspace_.cwd() / name; }
  // A file outside the working directory, where nothing may ever write.
  fs::path outside(const std::string& name, const std::string& bytes = "outside") const {
    const fs::path path = workspace_.root() / name;
    writeFile(path, bytes);
    return path;
  }
  ScopedWorkspace workspace_;
};

// Ownership of a descriptor: an empty one closes successfully, and a moved-from one must be empty,
// or two destructors would close the same number.
TEST_F(FilesTest, DescriptorsCloseOnceAndMoveTheirOwnership) {
  platform::FileDescriptor empty;
  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty.close());
  platform::FileDescriptor first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(first);
  const int fd = first.get();
  platform::FileDescriptor second = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(second.get(), fd);
  EXPECT_TRUE(second.close());
  // F_GETFD fails on a number that is not open. Nothing may be opened between the close and this
  // check, since the system would hand out the same number again.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed, and only once
}

TEST_F(FilesTest, WriteAllAndReadAllCarryEveryByte) {
  std::string bytes;
  // 31 is odd, so i * 31 modulo 256 takes all 256 byte values before it repeats, zero bytes and
  // line ends among them: code that treats the data as text would be caught.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 31);
  {
    // The block closes the descriptor before the file is read back.
    platform::FileDescriptor out(::open(here("data").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(platform::WriteAll(out.get(), bytes));
  }
  // Starts filled to show that reading replaces the string and does not append to it.
  std::string back = "old contents go";
  ASSERT_TRUE(platform::ReadFileContents(here("data"), back));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(platform::ReadFileContents(here("missing"), back));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FilesTest, InputFilesThatCouldBlockAreRefusedAtOnce) {
  writeFile(here("plain.txt"), "text");
  fs::create_symlink(here("plain.txt"), here("link.txt"));
  ASSERT_EQ(::mkfifo(here("pipe").c_str(), 0600), 0);
  fs::create_directory(here("folder"));
  struct Case {
    std::string path;
    bool opens;
    int error;
  };
  // A plain open of a pipe nobody writes to would wait, /dev/zero has no end and a terminal waits
  // for typing. They give EINVAL while a directory gives EISDIR; a link to a regular file is
  // accepted.
  const Case cases[] = {
      {here("plain.txt"), true, 0},      {here("link.txt"), true, 0},
      {here("pipe"), false, EINVAL},     {"/dev/zero", false, EINVAL},
      {"/dev/tty", false, EINVAL},       {here("folder"), false, EISDIR},
      {here("missing"), false, ENOENT},
  };
  for (const Case& c : cases) {
    // Cleared so that a value left by the previous case cannot pass for this one's.
    errno = 0;
    const platform::FileDescriptor fd = platform::OpenInputFile(c.path);
    EXPECT_EQ(static_cast<bool>(fd), c.opens) << c.path;
    if (!c.opens) {
      EXPECT_EQ(errno, c.error) << c.path;
      continue;
    }
    // The descriptor must not be inherited by a program started later.
    EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0) << c.path;
  }
  std::FILE* stream = platform::OpenInputStream(here("link.txt"));
  ASSERT_NE(stream, nullptr);
  // Five zeroed bytes: four to read and the terminator EXPECT_STREQ needs.
  char text[5] = {};
  EXPECT_EQ(std::fread(text, 1, 4, stream), 4u);
  EXPECT_STREQ(text, "text");
  std::fclose(stream);
  // The stream variant has to refuse as well; if it opened the pipe in the blocking way, the test
  // would hang here.
  EXPECT_EQ(platform::OpenInputStream(here("pipe")), nullptr);
}

TEST_F(FilesTest, AppendingCreatesTheFileAddsAtItsEndAndRefusesALink) {
  const fs::path log = here("service.log");
  // A requested 0666 under mask 027 gives 0640, the mode expected below. The mask belongs to the
  // whole process, so it is put back before the rest of the test.
  const mode_t oldMask = ::umask(027);
  {
    const platform::FileDescriptor fd = platform::OpenAppendFile(log, 0666);
    ASSERT_TRUE(fd);
    EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_TRUE(platform::WriteAll(fd.get(), "first\n"));
  }
  ::umask(oldMask);
  EXPECT_EQ(modeOf(log), 0640u);
  const platform::FileDescriptor again = platform::OpenAppendFile(log);
  ASSERT_TRUE(again);
  ASSERT_EQ(::lseek(again.get(), 0, SEEK_SET), 0);  // appends go to the end all the same
  EXPECT_TRUE(platform::WriteAll(again.get(), "second\n"));
  EXPECT_EQ(readFile(log), "first\nsecond\n");

  // The link leads to an ordinary writable file, so the link itself is the only reason to refuse.
  // Its target must not have grown.
  const fs::path target = outside("elsewhere.log");
  fs::create_symlink(target, here("linked.log"));
  errno = 0;
  EXPECT_FALSE(platform::OpenAppendFile(here("linked.log")));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(readFile(target), "outside");
}

TEST_F(FilesTest, FollowingALinkGivesTheFileAtItsEnd) {
  const fs::path target = outside("kept.ini");
  fs::create_symlink(target, here("first.ini"));
  fs::create_symlink(here("first.ini"), here("second.ini"));
  fs::create_symlink(here("nowhere"), here("dangling.ini"));
  writeFile(here("plain.ini"), "plain");
  // The chain second.ini, first.ini, kept.ini is followed to its end. The expected path is
  // canonical because the workspace may itself be reached through a link. A plain, missing or
  // dangling name comes back unchanged, with no error to handle.
  EXPECT_EQ(platform::FollowLinkAt(here("second.ini")), fs::canonical(target).string());
  EXPECT_EQ(platform::FollowLinkAt(here("plain.ini")), here("plain.ini").string());
  EXPECT_EQ(platform::FollowLinkAt(here("missing.ini")), here("missing.ini").string());
  EXPECT_EQ(platform::FollowLinkAt(here("dangling.ini")), here("dangling.ini").string());
}

TEST_F(FilesTest, ReplacementKeepsThePermissionBitsAndLeavesNothingElse) {
  // Fixes the mode of a new file: 0666 without 022 is 0644.
  const mode_t oldMask = ::umask(022);
  EXPECT_TRUE(platform::ReplaceFileAtomically(here("new.ini"), "fresh"));
  EXPECT_EQ(modeOf(here("new.ini")), 0644u);
  // An existing file's bits win over the mask. Even 0400 can be replaced, as only the directory
  // entry changes. It stands last because writeFile might not be able to open a read-only file in
  // a further round.
  for (const mode_t mode : {0600, 0640, 0604, 0400}) {
    writeFile(here("kept.ini"), "old");
    ASSERT_EQ(::chmod(here("kept.ini").c_str(), mode), 0);
    EXPECT_TRUE(platform::ReplaceFileAtomically(here("kept.ini"), "new")) << std::oct << mode;
    EXPECT_EQ(modeOf(here("kept.ini")), mode);
    EXPECT_EQ(readFile(here("kept.ini")), "new");
  }
  ::umask(oldMask);
  EXPECT_EQ(entriesOf(workspace_.cwd()), (std::set<std::string>{"kept.ini", "new.ini"}));

  // The name is replaced, not the file: a hard link elsewhere keeps the old contents.
  const fs::path other = workspace_.root() / "hardlink";
  // Both names share one file at this point. Writing in place would change the contents under
  // both; replacing gives kept.ini a new file.
  fs::create_hard_link(here("kept.ini"), other);
  EXPECT_TRUE(platform::ReplaceFileAtomically(here("kept.ini"), "newest"));
  EXPECT_EQ(readFile(other), "new");
  EXPECT_EQ(readFile(here("kept.ini")), "newest");
  // A missing directory is an error here; it is not created.
  EXPECT_FALSE(platform::ReplaceFileAtomically(workspace_.root() / "no" / "x.ini", "x"));
}

TEST_F(FilesTest, AFileNotCommittedLeavesNothingBehind) {
  {
    // Leaving the block without a commit is enough to drop the file; no explicit call is needed.
    platform::NewFile file = platform::CreateFileAt(here("a.txt"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file.Write("lost"));
  }
  platform::NewFile discarded = platform::CreateFileAt(here("b.txt"));
  ASSERT_TRUE(discarded.Write("lost"));
  // After Discard the object is empty, so a later Commit fails instead of bringing the contents
  // back.
  discarded.Discard();
  EXPECT_FALSE(discarded);
  EXPECT_FALSE(discarded.Commit());
  EXPECT_TRUE(entriesOf(workspace_.cwd()).empty());
}

TEST_F(FilesTest, KeepingAnExistingFileRefusesTheName) {
  writeFile(here("taken"), "first");
  // Creating the file succeeds although the name is taken; the conflict shows only when Commit is
  // asked to keep what is there.
  platform::NewFile file = platform::CreateFileAt(here("taken"));
  ASSERT_TRUE(file.Write("second"));
  EXPECT_FALSE(file.Commit(ExistingFile::Keep));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(readFile(here("taken")), "first");
  // Checked while `file` is still in scope: the refused contents must not be visible under another
  // name even then.
  EXPECT_EQ(entriesOf(workspace_.cwd()), std::set<std::string>{"taken"});

  platform::NewFile free = platform::CreateFileAt(here("free"));
  ASSERT_TRUE(free.Write("mine"));
  // Set after the write, which would change the time again, and before the commit, which has to
  // preserve it.
  ASSERT_TRUE(free.SetTimes(818173800));
  EXPECT_TRUE(free.Commit(ExistingFile::Keep));
  EXPECT_EQ(readFile(here("free")), "mine");
  EXPECT_EQ(modifiedAt(here("free")), 818173800);
}

// Each case plants something in the target directory before an entry "dir/name" or "name" is
// created beneath it; nothing outside may change and no file may appear through a link.
TEST_F(FilesTest, LinksAndOtherFilesInTheWayAreRefused) {
  const fs::path base = here("base");
  struct Case {
    const char* what;
    // Run inside the loop, after the directories have been rebuilt. The lambdas capture the paths
    // by reference, so those must outlive the table.
    std::function<void()> plant;
    const char* relativePath;
    int error;
  };
  const fs::path victim = workspace_.root() / "victim.txt";
  const fs::path elsewhere = workspace_.root() / "elsewhere";
  // Links give ELOOP, at the end of the path or on the way. A file in a directory's place gives
  // ENOTDIR, and a pipe or directory under the final name EEXIST. The last four plant nothing: the
  // path itself is refused with EINVAL, as "dir/../../name", which goes one down, two up and so
  // out of the base.
  const Case cases[] = {
      {"link to a file outside", [&] { fs::create_symlink(victim, base / "name"); }, "name", ELOOP},
      {"dangling link", [&] { fs::create_symlink(workspace_.root() / "made", base / "name"); },
       "name", ELOOP},
      {"linked directory", [&] { fs::create_directory_symlink(elsewhere, base / "dir"); },
       "dir/name", ELOOP},
      {"link deeper down",
       [&] {
         fs::create_directory(base / "dir");
         fs::create_directory_symlink(elsewhere, base / "dir" / "sub");
       },
       "dir/sub/name", ELOOP},
      {"file where a directory goes", [&] { writeFile(base / "dir", "x"); }, "dir/name", ENOTDIR},
      {"named pipe", [&] { ::mkfifo((base / "name").c_str(), 0600); }, "name", EEXIST},
      {"directory", [&] { fs::create_directory(base / "name"); }, "name", EEXIST},
      {"parent step", [] {}, "../name", EINVAL},
      {"parent step inside", [] {}, "dir/../../name", EINVAL},
      {"absolute path", [] {}, "/tmp/name", EINVAL},
      {"directory only", [] {}, "dir/", EINVAL},
  };
  for (const Case& c : cases) {
    // Nothing planted by an earlier case may remain. remove_all deletes a link itself and not what
    // it leads to.
    fs::remove_all(base);
    fs::remove_all(elsewhere);
    fs::create_directories(base);
    fs::create_directories(elsewhere);
    writeFile(victim, "victim");
    c.plant();
    errno = 0;
    // Directories may be made here, so a missing one cannot be the cause of the failure. The
    // refusal comes at creation, before anything is written.
    platform::NewFile file =
        platform::CreateFileBeneath(base, c.relativePath, {.createDirectories = true});
    EXPECT_FALSE(file) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
    EXPECT_EQ(readFile(victim), "victim") << c.what;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << c.what;
    // Creating through the dangling link would make this file.
    EXPECT_FALSE(fs::exists(workspace_.root() / "made")) << c.what;
    EXPECT_FALSE(fs::exists(workspace_.root() / "name")) << c.what;
  }
}

TEST_F(FilesTest, NewFilesBeneathABaseMakeTheirDirectories) {
  const fs::path base = here("target");
  fs::create_directories(base);
  fs::create_directory_symlink(base, here("linked-base"));  // the base itself is the caller's
  // A leading "./" and a doubled slash are accepted; name() is the last component alone.
  platform::NewFile file =
      platform::CreateFileBeneath(here("linked-base"), "./DATA//SUB/A.GIF", {.createDirectories = true});
  ASSERT_TRUE(file);
  EXPECT_EQ(file.name(), "A.GIF");
  EXPECT_TRUE(file.Write("gif"));
  EXPECT_TRUE(fs::is_empty(base / "DATA" / "SUB"));  // no name before the commit
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(readFile(base / "DATA" / "SUB" / "A.GIF"), "gif");

  // With default options a missing directory is an error.
  EXPECT_FALSE(platform::CreateFileBeneath(base, "NEW/B.GIF"));  // not asked to make NEW
  EXPECT_EQ(errno, ENOENT);

  writeFile(base / "OLD.GIF", "old");
  // Opening an existing name for replacement leaves the old contents readable until the commit.
  platform::NewFile replacing = platform::CreateFileBeneath(base, "OLD.GIF");
  ASSERT_TRUE(replacing.Write("new"));
  EXPECT_EQ(readFile(base / "OLD.GIF"), "old");
  EXPECT_TRUE(replacing.Commit());
  EXPECT_EQ(readFile(base / "OLD.GIF"), "new");
}

TEST_F(FilesTest, ALinkPlantedWhileTheFileIsWrittenIsRefusedAtTheCommit) {
  const fs::path victim = outside("victim.txt", "victim");
  platform::NewFile file = platform::CreateFileBeneath(workspace_.cwd(), "entry.txt");
  ASSERT_TRUE(file.Write("data"));
  // The name was free when the file was created, so a check at creation alone would miss this
  // link; Commit has to look again. It must leave the link standing and not replace it.
  fs::create_symlink(victim, here("entry.txt"));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(fs::is_symlink(here("entry.txt")));
  EXPECT_EQ(readFile(victim), "victim");
  EXPECT_EQ(entriesOf(workspace_.cwd()), std::set<std::string>{"entry.txt"});
}

TEST_F(FilesTest, CommitAsGivesTheFileANameInAnotherDirectory) {
  fs::create_directories(here("downloads"));
  platform::NewFile file = platform::CreateFileAt(here("xfer.tmp"));
  ASSERT_TRUE(file.Write("received"));
  // A failed CommitAs does not use the file up: the same object is tried three times and still
  // holds "received".
  EXPECT_FALSE(file.CommitAs(here("missing").string(), "A.GIF"));
  EXPECT_TRUE(file);  // still there to take its own name
  // The name has to be a single component; a path is refused even though its directory exists.
  EXPECT_FALSE(file.CommitAs(here("downloads").string(), "../A.GIF"));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_TRUE(file.CommitAs(here("downloads").string(), "A.GIF"));
  EXPECT_EQ(readFile(here("downloads/A.GIF")), "received");
  // The name xfer.tmp given at creation has not been left behind.
  EXPECT_EQ(entriesOf(workspace_.cwd()), std::set<std::string>{"downloads"});
}

TEST_F(FilesTest, MovesRenameOrKeepWhatStandsThere) {
  writeFile(here("a"), "a");
  writeFile(here("b"), "b");
  writeFile(here("c"), "c");
  // By default a move replaces the target.
  EXPECT_TRUE(platform::MoveFileAtomically(here("a"), here("b")));
  EXPECT_EQ(readFile(here("b")), "a");
  EXPECT_FALSE(fs::exists(here("a")));

  // With Keep a taken name fails and both files stay as they were; a free one, as "d" below, works
  // like a plain move.
  EXPECT_FALSE(platform::MoveFileAtomically(here("c"), here("b"), ExistingFile::Keep));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(readFile(here("b")), "a");
  EXPECT_EQ(readFile(here("c")), "c");
  EXPECT_TRUE(platform::MoveFileAtomically(here("c"), here("d"), ExistingFile::Keep));
  EXPECT_EQ(readFile(here("d")), "c");

  // A link is neither moved nor moved onto.
  const fs::path victim = outside("victim.txt", "victim");
  fs::create_symlink(victim, here("link"));
  // Refused as a source although the target name is free, and below as a target although the
  // source is a regular file. In both cases the link, its target and the source stay.
  EXPECT_FALSE(platform::MoveFileAtomically(here("link"), here("moved")));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(fs::exists(here("moved")));
  EXPECT_FALSE(platform::MoveFileAtomically(here("d"), here("link")));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(fs::is_symlink(here("link")));
  EXPECT_EQ(readFile(victim), "victim");
  EXPECT_EQ(readFile(here("d")), "c");
}

// Filing moves an arrived file into the directory of its letter below a base: that directory
// is made when missing and never reached through a link.
TEST_F(FilesTest, AMoveBeneathABaseMakesItsDirectoryAndFollowsNoLink) {
  fs::create_directories(here("KUVAT"));
  writeFile(here("R5121430.GIF"), "radar");
  platform::CreateOptions options;
  options.createDirectories = true;
  // KUVAT exists and R does not, so the move has to make it first.
  EXPECT_TRUE(platform::MoveFileBeneath(here("R5121430.GIF"), here("KUVAT"), "R/R5121430.GIF", options));
  EXPECT_EQ(readFile(here("KUVAT/R/R5121430.GIF")), "radar");
  EXPECT_FALSE(fs::exists(here("R5121430.GIF")));

  writeFile(here("S5121430.GIF"), "satellite");
  const fs::path elsewhere = workspace_.root() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, here("KUVAT/S"));
  // The letter directory exists here, but as a link. The refusal must leave the source in place,
  // or the arrived file would be lost.
  EXPECT_FALSE(platform::MoveFileBeneath(here("S5121430.GIF"), here("KUVAT"), "S/S5121430.GIF", options));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(readFile(here("S5121430.GIF")), "satellite");
  // "..", seen from KUVAT, is the directory the file already lies in; the step up is refused all
  // the same.
  EXPECT_FALSE(platform::MoveFileBeneath(here("S5121430.GIF"), here("KUVAT"), "../S5121430.GIF", options));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(readFile(here("S5121430.GIF")), "satellite");
}

// A directory below a base is opened as a new file's directory is reached: no link on the way
// or at its end, no way out.
TEST_F(FilesTest, ADirectoryBeneathABaseIsHeldOpenWithoutFollowingALink) {
  fs::create_directories(here("KUVAT/S/ALA"));
  const fs::path elsewhere = workspace_.root() / "elsewhere";
  fs::create_directories(elsewhere / "ALA");
  fs::create_directory_symlink(elsewhere, here("KUVAT/R"));
  writeFile(here("KUVAT/T"), "a file");
  // Stricter than the path of a new file: the doubled and trailing slashes of "S//ALA/" are
  // refused here. So is "S/../S", though it would end inside the base, and an empty path does not
  // stand for the base.
  const struct {
    const char* path;
    int error;  // 0: opened
  } cases[] = {{"S", 0},       {"S/ALA", 0},    {"S//ALA/", EINVAL}, {"R", ELOOP}, {"R/ALA", ELOOP},
               {"T", ENOTDIR}, {"../KUVAT", EINVAL}, {"S/../S", EINVAL}, {"/tmp", EINVAL}, {"", EINVAL},
               {"PUUTTUU", ENOENT}};
  for (const auto& c : cases) {
    const platform::OpenDirectory directory = platform::OpenDirectory::Beneath(here("KUVAT"), c.path);
    // Saved at once, before another call can change it.
    const int error = errno;
    EXPECT_EQ(directory ? 0 : error, c.error) << c.path;
  }
}

// What is listed and removed is listed and removed in the directory held open, whatever is done
// to its name meanwhile; a link among its entries is a link, and removing it leaves what it
// leads to.
TEST_F(FilesTest, AHeldDirectoryListsAndRemovesInItselfOnly) {
  fs::create_directories(here("KUVAT/R"));
  writeFile(here("KUVAT/R/R5121430.GIF"), "kuva");
  writeFile(here("KUVAT/R/R5121430.TXT"), "teksti");
  const fs::path kept = outside("oma.gif", "oma");
  fs::create_symlink(kept, here("KUVAT/R/R5121440.GIF"));
  fs::create_symlink(workspace_.root() / "nowhere", here("KUVAT/R/R5121450.GIF"));
  // Opened before the name is tampered with below; from here on the object must stand for this
  // directory and not for its path.
  const platform::OpenDirectory directory = platform::OpenDirectory::Beneath(here("KUVAT"), "R");
  ASSERT_TRUE(directory);

  // Maps each name to its file type alone, without permission bits. Refuse reports a link as a
  // link, Follow reports what it leads to. Without a filter all names pass.
  const auto listed = [&](platform::LinkAtName link, platform::OpenDirectory::NameFilter accept = nullptr) {
    std::map<std::string, mode_t> kinds;
    for (const platform::DirectoryEntry& entry : directory.Entries(link, accept)) kinds[entry.name] = entry.status.st_mode & S_IFMT;
    return kinds;
  };
  EXPECT_EQ(listed(platform::LinkAtName::Refuse),
            (std::map<std::string, mode_t>{{"R5121430.GIF", S_IFREG}, {"R5121430.TXT", S_IFREG},
                                           {"R5121440.GIF", S_IFLNK}, {"R5121450.GIF", S_IFLNK}}));
  // The filter drops the .TXT file. R5121450.GIF passes it but leads nowhere, so with Follow it is
  // absent, while R5121440.GIF counts as the regular file behind it.
  EXPECT_EQ(listed(platform::LinkAtName::Follow, [](std::string_view name) { return name.ends_with(".GIF"); }),
            (std::map<std::string, mode_t>{{"R5121430.GIF", S_IFREG}, {"R5121440.GIF", S_IFREG}}));

  // The real directory is moved aside and a link to another one takes its name.
  const fs::path victim = workspace_.root() / "victim";
  fs::create_directories(victim);
  writeFile(victim / "R5121430.GIF", "victim");
  fs::rename(here("KUVAT/R"), here("KUVAT/R.aside"));
  fs::create_directory_symlink(victim, here("KUVAT/R"));
  // Four entries prove that the held directory was read: the one now under the name KUVAT/R has a
  // single file.
  EXPECT_EQ(listed(platform::LinkAtName::Refuse).size(), 4u);
  // The victim has a file of the same name, so removal by path would hit it; the checks below show
  // that it remains. Removing the link R5121440.GIF likewise leaves oma.gif alone.
  EXPECT_TRUE(directory.RemoveFile("R5121430.GIF"));
  EXPECT_TRUE(directory.RemoveFile("R5121440.GIF"));
  EXPECT_EQ(readFile(victim / "R5121430.GIF"), "victim");
  EXPECT_EQ(readFile(kept), "oma");
  EXPECT_EQ(entriesOf(here("KUVAT/R.aside")), (std::set<std::string>{"R5121430.TXT", "R5121450.GIF"}));
  // Only a bare name is taken, so a removal cannot step out of the directory.
  EXPECT_FALSE(directory.RemoveFile("../oma.gif"));
  EXPECT_EQ(errno, EINVAL);

  // Made through the new name R.aside, which is still the directory held open. Each call keeps to
  // its kind: RemoveFile refuses a directory, RemoveDirectory takes it.
  fs::create_directories(here("KUVAT/R.aside/ALA"));
  EXPECT_FALSE(directory.RemoveFile("ALA"));
  EXPECT_TRUE(directory.RemoveDirectory("ALA"));
  EXPECT_FALSE(fs::exists(here("KUVAT/R.aside/ALA")));
}

// /dev/shm is a file system of its own here, so a rename into it fails and the move copies.
class CrossDeviceFilesTest : public FilesTest {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the generated name over the
    // X's.
    char pattern[] = "/dev/shm/pilvikko-files-XXXXXX";
    if (!mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
    // Set before the devices are compared: TearDown runs after a skip as well and then removes the
    // directory.
    other_ = pattern;
    struct stat here {}, there {};
    ::stat(workspace_.cwd().c_str(), &here);
    ::stat(other_.c_str(), &there);
    // On one file system a rename would succeed and the copying would go untested.
    if (here.st_dev == there.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
  }
  void TearDown() override {
    if (!other_.empty()) fs::remove_all(other_);
  }
  fs::path other_;
};

TEST_F(CrossDeviceFilesTest, AMoveCopiesTimesAndBitsThenRemovesTheSource) {
  const std::string big(300 * 1024, 'm');
  writeFile(here("big"), big);
  ASSERT_EQ(::chmod(here("big").c_str(), 0640), 0);
  // Replaces the file by one with the same contents, to give it a known time and mode.
  platform::NewFile timed = platform::CreateFileAt(here("big"));  // to set the time exactly
  ASSERT_TRUE(timed.Write(big) && timed.SetTimes(818173800) && timed.SetPermissions(0640));
  ASSERT_TRUE(timed.Commit());
  writeFile(other_ / "big", "replaced");
  // The old target has other bits than the source's 0640, so the mode found after the move must
  // have come from the source.
  ASSERT_EQ(::chmod((other_ / "big").c_str(), 0600), 0);

  EXPECT_TRUE(platform::MoveFileAtomically(here("big"), other_ / "big"));
  EXPECT_EQ(readFile(other_ / "big"), big);
  EXPECT_EQ(modifiedAt(other_ / "big"), 818173800);
  EXPECT_EQ(modeOf(other_ / "big"), 0640u);  // as a rename would have kept them
  EXPECT_FALSE(fs::exists(here("big")));
  // Copying needs a file in the target directory first; none but the finished one may remain.
  EXPECT_EQ(entriesOf(other_), std::set<std::string>{"big"});

  writeFile(here("second"), "second");
  // The copying move must honour Keep too, and may not remove the source when it fails.
  EXPECT_FALSE(platform::MoveFileAtomically(here("second"), other_ / "big", ExistingFile::Keep));
  EXPECT_EQ(readFile(other_ / "big"), big);
  EXPECT_EQ(readFile(here("second")), "second");
  EXPECT_EQ(entriesOf(other_), std::set<std::string>{"big"});
}

TEST_F(CrossDeviceFilesTest, CommitAsCopiesAcross) {
  platform::NewFile file = platform::CreateFileAt(here("xfer.tmp"));
  ASSERT_TRUE(file.Write("far") && file.SetTimes(818173800));
  // The contents cannot be renamed into the other file system, so they are copied with their time,
  // and nothing stays in the first directory.
  EXPECT_TRUE(file.CommitAs(other_.string(), "FAR.GIF"));
  EXPECT_EQ(readFile(other_ / "FAR.GIF"), "far");
  EXPECT_EQ(modifiedAt(other_ / "FAR.GIF"), 818173800);
  EXPECT_TRUE(entriesOf(workspace_.cwd()).empty());
}

// Global because the hook is a plain function without an argument to carry a counter.
int dispatches = 0;
void countDispatch() { ++dispatches; }

TEST_F(FilesTest, CopiesKeepTheTimeAndDispatchBetweenChunks) {
  // 300 KiB are four chunks of 64 KiB and one of 44, hence the five chunks counted below.
  const std::string content(300 * 1024, 'g');
  platform::NewFile source = platform::CreateFileAt(here("source"));
  ASSERT_TRUE(source.Write(content) && source.SetTimes(818173800) && source.Commit());
  dispatches = 0;
  SetDispatchHook(countDispatch);
  const bool copied = platform::CopyFileKeepingTime(here("source"), here("copy"));
  // Taken out before the checks and the further copies, which would otherwise go on counting.
  SetDispatchHook(nullptr);
  EXPECT_TRUE(copied);
  EXPECT_EQ(readFile(here("copy")), content);
  EXPECT_EQ(modifiedAt(here("copy")), 818173800);
  EXPECT_EQ(dispatches, 6);  // five chunks of 64 KiB, and once at the end

  // Onto itself, also through a link: nothing happens.
  fs::create_symlink(here("source"), here("alias"));
  // The alias is a link at the target, yet it succeeds, unlike the trap below, because it leads to
  // the source itself. Copying onto it could destroy the only contents there are.
  EXPECT_TRUE(platform::CopyFileKeepingTime(here("source"), here("alias")));
  EXPECT_EQ(readFile(here("source")), content);

  // A link at the target is refused; a failed copy leaves the target as it was.
  const fs::path victim = outside("victim.txt", "victim");
  fs::create_symlink(victim, here("trap"));
  EXPECT_FALSE(platform::CopyFileKeepingTime(here("source"), here("trap")));
  EXPECT_EQ(readFile(victim), "victim");
  // The source is missing, so the earlier copy must survive untouched.
  EXPECT_FALSE(platform::CopyFileKeepingTime(here("missing"), here("copy")));
  EXPECT_EQ(readFile(here("copy")), content);
  EXPECT_EQ(entriesOf(workspace_.cwd()), (std::set<std::string>{"alias", "copy", "source", "trap"}));
}

// A writer killed after writing and before its commit: its file is gone, or (where the file
// system has no unnamed files) the next writer holding the lock removes it.
TEST_F(FilesTest, AWriterKilledBeforeItsCommitLeavesNothingForGood) {
  writeFile(here("settings.ini"), "kept");
  // Tells the parent when the child has written its data, so that the kill falls between write and
  // commit without any guess at timing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  // The child stays in this branch: it waits to be killed and would otherwise leave by _exit, so
  // it does not run the rest of the test. SIGKILL lets no destructor run, so `file` cannot tidy up
  // after itself.
  if (writer == 0) {
    platform::NewFile file = platform::CreateFileAt(here("settings.ini"));
    const bool written = file.Write(std::string(100000, 's'));
    (void)!::write(ready[1], written ? "y" : "n", 1);
    ::pause();
    ::_exit(0);
  }
  char answer = 0;
  // Blocks until the child has reported; 'y' confirms that the write had succeeded.
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  // Hidden copies in the names writers have used, and neighbours that only look alike.
  for (const char* stale : {".settings.ini.Ab3dE5gH.tmp", ".settings.ini.4242.17.tmp"})
    writeFile(here(stale), "password=secret");
  // One has a middle part in neither of the two forms above, one belongs to another file, one
  // lacks the leading dot. All three must survive.
  for (const char* other : {".settings.ini.backup.tmp", ".other.ini.Ab3dE5gH.tmp", "settings.ini.tmp"})
    writeFile(here(other), "not ours");
  // At least two, because the killed writer may have left a third where the file system has no
  // unnamed files.
  EXPECT_GE(platform::RemoveStaleTemporaries(here("settings.ini")), 2);
  EXPECT_EQ(entriesOf(workspace_.cwd()),
            (std::set<std::string>{".other.ini.Ab3dE5gH.tmp", ".settings.ini.backup.tmp",
                                   "settings.ini", "settings.ini.tmp"}));
  EXPECT_EQ(readFile(here("settings.ini")), "kept");
}

TEST_F(FilesTest, FileSystemsTellTheirFreeRoomAndFlushWhatWasDeferred) {
  platform::NewFile file = platform::CreateFileAt(here("probe"));
  ASSERT_TRUE(file);
  // Asked through the descriptor, so it works before the file has been committed.
  const auto available = platform::AvailableSpace(file.fd());
  ASSERT_TRUE(available.has_value());
  EXPECT_GT(*available, 0u);
  // Other programs change the free room meanwhile, so only its bounds can be checked.
  EXPECT_LE(*available, fs::space(workspace_.cwd()).capacity);
  EXPECT_FALSE(platform::AvailableSpace(-1).has_value());

  // Has to come before the commit it affects. The contents are readable right after it; flushing
  // them to the disk is left to SyncFileSystem, which takes a path on the file system and fails
  // when that path does not exist.
  file.DeferSync();
  ASSERT_TRUE(file.Write("deferred"));
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(readFile(here("probe")), "deferred");
  EXPECT_TRUE(platform::SyncFileSystem(workspace_.cwd()));
  EXPECT_FALSE(platform::SyncFileSystem(here("missing")));
}

}  // namespace
