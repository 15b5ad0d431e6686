// Copying with the file date, moving between directories and deleting a series directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orviko/model/fileops.h"
#include "orviko/model/tests/configfixture.h"
#include "platform/core/messages.h"

namespace {

namespace fs = std::filesystem;
using configtest::ConfigTest;
using testsupport::LocalTime;
using configtest::setFileTime;
using testsupport::readFile;

// Runs the copy, move and delete operations on real files in the workspace and then reads the disk
// to see what changed and what stayed. Paths go to the operations relative to the working
// directory, often in another spelling, while the checks use the full path below it. The copy test
// shares this counter with the dispatch hook: it sets the counter to zero, installs the hook and
// copies, and the teardown takes the hook out again.
int dispatchCalls = 0;
void countDispatch() { ++dispatchCalls; }

class FileOpsTest : public ConfigTest {
 protected:
  // The hook is set outside the fixture object, so it would stay for later tests. Clearing it here
  // also covers a test that ended early.
  void TearDown() override { SetDispatchHook(nullptr); }
  std::time_t modified(const fs::path& path) {
    std::time_t time = 0;
    EXPECT_TRUE(platform::FileModificationTime(path.string(), time)) << path;
    return time;
  }
};

TEST_F(FileOpsTest, CopyKeepsContentAndDateAndDispatchesMessages) {
  // The content must be larger than one chunk of the copy, or there would be no dispatch between
  // chunks to count.
  const std::string content(300 * 1024, 'g');
  setFileTime(makeFile("KUVAT/R/R5121430.GIF", content), LocalTime(1995, 12, 5, 14, 30));
  fs::create_directories(workspace_.cwd() / "KUVAT/USER1");
  dispatchCalls = 0;
  SetDispatchHook(countDispatch);

  EXPECT_TRUE(CopyFileKeepTime("R5121430.GIF", "./KUVAT/R", ".\\KUVAT\\USER1"));
  const fs::path copy = workspace_.cwd() / "KUVAT/USER1/R5121430.GIF";
  EXPECT_EQ(readFile(copy), content);
  EXPECT_EQ(modified(copy), LocalTime(1995, 12, 5, 14, 30));
  EXPECT_GE(dispatchCalls, 2);  // between chunks and once at the end
}

// The copy onto itself is the one case here that reports success. The content is read afterwards
// because opening the target for writing could have emptied the source.
TEST_F(FileOpsTest, CopyFailuresLeaveTheFilesAlone) {
  makeFile("KUVAT/R/R5121430.GIF", "image");
  // No source: nothing is created.
  EXPECT_FALSE(CopyFileKeepTime("R5121440.GIF", "KUVAT/R", "KUVAT/R"));
  EXPECT_FALSE(fs::exists(workspace_.cwd() / "KUVAT/R/R5121440.GIF"));
  // No target directory.
  EXPECT_FALSE(CopyFileKeepTime("R5121430.GIF", "KUVAT/R", "KUVAT/missing"));
  // Onto itself, also under another spelling: the source survives.
  EXPECT_TRUE(CopyFileKeepTime("R5121430.GIF", "KUVAT/R", "kuvat/r"));
  EXPECT_EQ(readFile(workspace_.cwd() / "KUVAT/R/R5121430.GIF"), "image");
}

// A link planted under the copy's name is refused, not written through.
TEST_F(FileOpsTest, CopyNeverWritesThroughALink) {
  makeFile("KUVAT/R/R5121430.GIF", "image");
  const fs::path outside = makeFile("outside.txt", "keep");
  fs::create_directories(workspace_.cwd() / "KUVAT/USER1");
  fs::create_symlink(outside, workspace_.cwd() / "KUVAT/USER1/R5121430.GIF");
  // The text outside shows that the link was not followed, and the link still standing shows that
  // it was not replaced by a copy.
  EXPECT_FALSE(CopyFileKeepTime("R5121430.GIF", "KUVAT/R", "KUVAT/USER1"));
  EXPECT_EQ(readFile(outside), "keep");
  EXPECT_TRUE(fs::is_symlink(workspace_.cwd() / "KUVAT/USER1/R5121430.GIF"));
}

// The source is stored in lower case and asked for in upper case; the copy is then read under the
// name that was asked for.
TEST_F(FileOpsTest, CopyWorksOnLongPathsAndOtherLetterCase) {
  const std::string longDir = "KUVAT/" + std::string(100, 'p');
  makeFile(longDir + "/r5121430.txt", "text");
  fs::create_directories(workspace_.cwd() / "KUVAT/USER2");
  EXPECT_TRUE(CopyFileKeepTime("R5121430.TXT", "./" + longDir, "KUVAT/USER2"));
  EXPECT_EQ(readFile(workspace_.cwd() / "KUVAT/USER2/R5121430.TXT"), "text");
}

// A move returns 0 when done and -1 when refused. After a refusal both files must still hold their
// own content.
TEST_F(FileOpsTest, MoveRenamesButNeverReplaces) {
  makeFile("DL/R5121430.GIF", "new");
  makeFile("DL/R5121440.GIF", "second");
  makeFile("KUVAT/R/R5121440.GIF", "old");
  EXPECT_EQ(MoveFileBetween("R5121430.GIF", "./DL", "./KUVAT/R"), 0);
  EXPECT_EQ(readFile(workspace_.cwd() / "KUVAT/R/R5121430.GIF"), "new");
  EXPECT_FALSE(fs::exists(workspace_.cwd() / "DL/R5121430.GIF"));

  EXPECT_EQ(MoveFileBetween("R5121440.GIF", "DL", "KUVAT/R"), -1);
  EXPECT_EQ(readFile(workspace_.cwd() / "KUVAT/R/R5121440.GIF"), "old");
  EXPECT_EQ(readFile(workspace_.cwd() / "DL/R5121440.GIF"), "second");

  EXPECT_EQ(MoveFileBetween("R5121450.GIF", "DL", "KUVAT/R"), -1);
  // R5121440.GIF is still in DL after the refused move above, so what fails here is the missing
  // target directory and not a missing source.
  EXPECT_EQ(MoveFileBetween("R5121440.GIF", "DL", "KUVAT/missing"), -1);
}

// Files go whatever their names, "notes" included, and the neighbouring directory R is untouched.
TEST_F(FileOpsTest, DeleteDirectoryRemovesItsFilesAndItself) {
  makeFile("KUVAT/USER1/R5121430.GIF");
  makeFile("KUVAT/USER1/R5121430.TXT");
  makeFile("KUVAT/USER1/notes");
  makeFile("KUVAT/R/R5121430.GIF");
  DeleteDirectory("KUVAT", "USER1");
  EXPECT_FALSE(fs::exists(workspace_.cwd() / "KUVAT/USER1"));
  EXPECT_TRUE(fs::exists(workspace_.cwd() / "KUVAT/R/R5121430.GIF"));

  DeleteDirectory("KUVAT", "missing");  // not an error

  // A subdirectory is not an ordinary file: it and its directory stay.
  makeFile("KUVAT/USER2/R5121430.GIF");
  makeFile("KUVAT/USER2/sub/keep");
  DeleteDirectory("./kuvat", "user2");
  EXPECT_FALSE(fs::exists(workspace_.cwd() / "KUVAT/USER2/R5121430.GIF"));
  EXPECT_TRUE(fs::exists(workspace_.cwd() / "KUVAT/USER2/sub/keep"));
}

// A directory below the base that is a link, or reached through one, is not emptied: its
// files are not the series'. A link standing among the files goes itself.
TEST_F(FileOpsTest, DeleteDirectoryDeletesNothingThroughALink) {
  const fs::path outside = makeFile("MUUALLA/R/R5121430.GIF").parent_path();
  makeFile("MUUALLA/R/ALA/R5121430.GIF");
  const fs::path kept = makeFile("MUUALLA/oma.txt", "oma");
  fs::create_directories(workspace_.cwd() / "KUVAT/S");
  fs::create_directory_symlink(outside, workspace_.cwd() / "KUVAT/R");
  fs::create_directory_symlink(outside, workspace_.cwd() / "KUVAT/S/ALA");
  fs::create_symlink(kept, workspace_.cwd() / "KUVAT/S/S5121430.GIF");
  // Three ways to a link: R is one itself, R/ALA is a real directory reached through one, and
  // S/ALA is one inside a real directory. In each the files under MUUALLA must remain.
  DeleteDirectory("KUVAT", "R");
  DeleteDirectory("KUVAT", "R/ALA");
  DeleteDirectory("KUVAT", "S/ALA");
  EXPECT_TRUE(fs::exists(outside / "R5121430.GIF"));
  EXPECT_TRUE(fs::exists(outside / "ALA/R5121430.GIF"));
  EXPECT_TRUE(fs::is_symlink(workspace_.cwd() / "KUVAT/R"));
  // S is a real directory, so this call does delete: the link S5121430.GIF goes, while the file it
  // points to keeps its text.
  DeleteDirectory("KUVAT", "S");
  EXPECT_EQ(readFile(kept), "oma");
  // symlink_status looks at the link itself and does not follow it to its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(workspace_.cwd() / "KUVAT/S/S5121430.GIF")));
}

}  // namespace
