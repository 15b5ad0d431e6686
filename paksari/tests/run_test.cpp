/*
 * Drives RunPaksari with archives built in memory and checks three things: the exit status, the
 * ordered events a surface receives, and the files left on disk. A wrong command line ends with 1
 * and every other case here with 4, whether it succeeds or fails. The events and the files
 * therefore carry the real verdict, and a test that checked only the status would prove little.
 */
#include "paksari/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "paksari/tests/archivebuilder.h"
#include "paksari/texts.h"
#include "testsupport/workspace.h"

namespace paksari {
namespace {

namespace fs = std::filesystem;
using fixtures::ArchiveBytes;
using testsupport::readFile;
using testsupport::writeFile;

// Records what a run shows, in order.
class RecordingSurface final : public RunSurface {
 public:
  void showMessage(const char* text, const char* caption) override {
    // The caption comes before the text, so caption "Usage:" and text "PAKSARI ..." are recorded
    // as "message Usage: PAKSARI ...".
    events.push_back(std::string("message ") + caption + " " + text);
  }
  void open(const std::string& archiveName) override { events.push_back("open " + archiveName); }
  void addListLine(const std::string& line) override { events.push_back("line " + line); }
  void finish(bool keepOpen) override { events.push_back(keepOpen ? "finish kept" : "finish"); }
  std::vector<std::string> events;
};

class RunPaksariTest : public ::testing::Test {
 protected:
  testsupport::ScopedWorkspace workspace_;
  RecordingSurface surface_;
};

TEST_F(RunPaksariTest, AWrongCommandLineShowsTheUsageAndEndsWithOne) {
  for (const std::vector<std::string>& words : {std::vector<std::string>{},
                                                 std::vector<std::string>{"-x", "A.ARC"}}) {
    // A fresh surface for each case, since events only accumulate.
    RecordingSurface surface;
    EXPECT_EQ(RunPaksari(words, surface), 1);
    // The message is the sole event: a usage error neither opens nor finishes the surface.
    EXPECT_EQ(surface.events,
              std::vector<std::string>{"message Usage: PAKSARI [-vd] ArcFile [Path]"});
  }
}

// A named pipe would wait for a writer and a device such as /dev/zero would read as entries
// without end: neither is an archive.
TEST_F(RunPaksariTest, AnArchiveThatCannotBeOpenedEndsWithFour) {
  fs::create_directory("ADIR");
  // Asserted, because without the pipe this name would merely be a second missing file and the
  // case would pass without testing anything.
  ASSERT_EQ(::mkfifo("PIPE.ARC", 0600), 0);
  for (const char* name : {"MISSING.ARC", "ADIR", "PIPE.ARC", "/dev/zero"}) {
    RecordingSurface surface;
    EXPECT_EQ(RunPaksari({"-d", name, "out"}, surface), 4);
    // The surface opens before the archive is tried, and no finish follows the failure.
    EXPECT_EQ(surface.events, (std::vector<std::string>{std::string("open ") + name,
                                                         "message Paksari Can't open archive File"}));
  }
  // The run was given -d, so these also show that what could not be opened is not deleted, and
  // that the target directory is not made before the archive opens.
  EXPECT_TRUE(fs::is_directory("ADIR"));
  EXPECT_TRUE(fs::is_fifo("PIPE.ARC"));
  EXPECT_FALSE(fs::exists("out"));
}

TEST_F(RunPaksariTest, ACompletedRunEndsWithFourAndClosesTheSurface) {
  writeFile("A.ARC", ArchiveBytes({{"X.TXT", "x"}}));
  EXPECT_EQ(RunPaksari({"A.ARC", "out"}, surface_), 4);
  // The 1 is the byte count of "x"; the date is supplied by the archive builder, as the test
  // passes none.
  EXPECT_EQ(surface_.events, (std::vector<std::string>{
                                 "open A.ARC", "line out/X.TXT     -- 1 - 95.12.03 12:00", "finish"}));
  EXPECT_EQ(readFile("out/X.TXT"), "x");
  EXPECT_TRUE(fs::exists("A.ARC"));
}

TEST_F(RunPaksariTest, TheTargetDirectoryIsMadeEvenForAnEmptyArchive) {
  // A file of zero bytes is an archive without entries, not one that cannot be opened.
  writeFile("EMPTY.ARC", "");
  EXPECT_EQ(RunPaksari({"EMPTY.ARC", "KUVAT"}, surface_), 4);
  EXPECT_TRUE(fs::is_directory("KUVAT"));
}

TEST_F(RunPaksariTest, ListingKeepsTheSurfaceOpenAndCreatesNothing) {
  writeFile("A.ARC", ArchiveBytes({{"DATA\\X.TXT", "x"}}));
  EXPECT_EQ(RunPaksari({"-v", "A.ARC", "KUVAT"}, surface_), 4);
  EXPECT_EQ(surface_.events.back(), "finish kept");
  EXPECT_FALSE(fs::exists("KUVAT"));
}

TEST_F(RunPaksariTest, DeletionHappensOnlyAfterEverythingWasWritten) {
  std::string cut = ArchiveBytes({{"X.TXT", "xyz"}});
  // Without its last byte the archive is truncated, which is the input of the "corrupted" case.
  cut.pop_back();
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string archive;
    bool deleted;
  };
  // With nothing to write, "empty" counts as complete and is deleted. In "-vd" listing wins over
  // deletion, as nothing was extracted.
  const Case cases[] = {
      {"complete", {"-d", "A.ARC", "out"}, ArchiveBytes({{"X.TXT", "x"}}), true},
      {"empty", {"-d", "A.ARC", "out"}, "", true},
      {"listing", {"-vd", "A.ARC", "out"}, ArchiveBytes({{"X.TXT", "x"}}), false},
      {"corrupted", {"-d", "A.ARC", "out"}, cut, false},
      {"unsafe name", {"-d", "A.ARC", "out"}, ArchiveBytes({{"..\\X.TXT", "x"}}), false},
  };
  for (const Case& c : cases) {
    // Written anew each time, because an earlier case may have deleted it.
    writeFile("A.ARC", c.archive);
    RecordingSurface surface;
    EXPECT_EQ(RunPaksari(c.words, surface), 4) << c.name;
    EXPECT_EQ(fs::exists("A.ARC"), !c.deleted) << c.name;
  }
}

}  // namespace
}  // namespace paksari
