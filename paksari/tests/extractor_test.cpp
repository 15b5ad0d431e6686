/*
 * Runs ExtractArchive on archives built in memory and compares the list lines, the completeness
 * flag and the files left on disk. The fixture writes the bytes to test.arc, extracts from there
 * and collects the lines in the order they are reported. Many cases put a second, plain entry
 * behind a troublesome one: it can only come out right if the data of the first was consumed
 * exactly. Two plain tests at the end cover the free-space rule and the joining of output paths.
 */
#include "paksari/extractor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "paksari/tests/archivebuilder.h"
#include "paksari/texts.h"
#include "platform/core/timestamp.h"
#include "testsupport/workspace.h"

namespace paksari {
namespace {

namespace fs = std::filesystem;
using fixtures::ArchiveBytes;
using fixtures::TestEntry;
using testsupport::readFile;
using testsupport::writeFile;

struct ExtractionRun {
  std::vector<std::string> lines;
  ExtractionOutcome outcome;
};

// The tests use relative names and count on an empty current directory at the start, which is why
// workspace_ belongs to the fixture. The archive lies in that same directory, so with target "."
// entries land beside it.
class ExtractorTest : public ::testing::Test {
 protected:
  ExtractionRun extract(const std::string& archiveBytes, const std::string& target = ".",
              bool listOnly = false) {
    writeFile(archivePath_, archiveBytes);
    return extractFile(target, listOnly);
  }

  // Separate from extract() so that a test can store the archive first and change the process's
  // limits before the extraction starts.
  ExtractionRun extractFile(const std::string& target, bool listOnly = false) {
    std::FILE* archive = std::fopen(archivePath_.c_str(), "rb");
    EXPECT_NE(archive, nullptr);
    ExtractionRun run;
    ExtractionSettings settings;
    settings.targetDirectory = target;
    settings.listOnly = listOnly;
    run.outcome = ExtractArchive(archive, settings,
                                 [&run](const std::string& line) { run.lines.push_back(line); });
    std::fclose(archive);
    return run;
  }

  static std::time_t modificationTime(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mtime;
  }

  // Everything below the working directory except the archive itself.
  static std::vector<std::string> filesOnDisk() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator("."))
      if (entry.path() != "./test.arc") found.push_back(entry.path().string());
    return found;
  }

  testsupport::ScopedWorkspace workspace_;
  const std::string archivePath_{"test.arc"};
};

TEST_F(ExtractorTest, AnEmptyArchiveListsNothing) {
  // Nothing was lost, so an archive without entries counts as complete.
  const ExtractionRun run = extract("");
  EXPECT_TRUE(run.lines.empty());
  EXPECT_TRUE(run.outcome.complete);
  EXPECT_TRUE(filesOnDisk().empty());
}

TEST_F(ExtractorTest, EntriesGoBelowTheTargetWithTheirDirectoriesAndTimes) {
  struct Case {
    const char* target;
    const char* expectedPath;
  };
  const Case cases[] = {{"KUVAT", "KUVAT/DATA/S1231200.GIF"}, {".", "DATA/S1231200.GIF"}};
  for (const Case& c : cases) {
    const ExtractionRun run = extract(ArchiveBytes({{"DATA\\S1231200.GIF", "GIF89a"}}), c.target);
    EXPECT_TRUE(run.outcome.complete);
    ASSERT_EQ(run.lines.size(), 1u);
    // The line shows the path as written, with backslashes turned into slashes, then the size and
    // the stamp with a two-digit year and no seconds. For target "." the path has no "./" in
    // front.
    EXPECT_EQ(run.lines[0], std::string(c.expectedPath) + "     -- 6 - 95.12.03 12:00");
    EXPECT_EQ(readFile(c.expectedPath), "GIF89a");
    EXPECT_EQ(modificationTime(c.expectedPath), platform::TimeFromTimeStamp(fixtures::kStamp1995));
  }
}

TEST_F(ExtractorTest, EveryEntryIsWrittenInTurnAcrossDataBlocks) {
  // Three full blocks and a rest of 17 bytes make 12305 bytes, so both the block loop and the
  // partial last block are used. Because 7 is odd, the pattern runs through all 256 byte values,
  // zero included, and would expose any handling of the data as text.
  std::string large(3 * kDataBlockSize + 17, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  const ExtractionRun run = extract(ArchiveBytes({{"A.BMP", large, "20260105235959"},
                                        {"EMPTY.TXT", "", "19990101000000"},
                                        {"DIR\\SUB\\B.TXT", "text"}}),
                          "out");
  EXPECT_TRUE(run.outcome.complete);
  EXPECT_EQ(run.lines, (std::vector<std::string>{
                           "out/A.BMP     -- 12305 - 26.01.05 23:59",
                           "out/EMPTY.TXT     -- 0 - 99.01.01 00:00",
                           "out/DIR/SUB/B.TXT     -- 4 - 95.12.03 12:00",
                       }));
  EXPECT_EQ(readFile("out/A.BMP"), large);
  EXPECT_TRUE(fs::is_regular_file("out/EMPTY.TXT"));
  EXPECT_EQ(fs::file_size("out/EMPTY.TXT"), 0u);
  EXPECT_EQ(readFile("out/DIR/SUB/B.TXT"), "text");
}

TEST_F(ExtractorTest, ListingOnlyChangesNothingOnDisk) {
  writeFile("OLD.GIF", "old");
  // Both an existing file and a new directory are at stake: OLD.GIF must keep its content and NEW
  // must not appear, although both entries are listed.
  const ExtractionRun run = extract(ArchiveBytes({{"OLD.GIF", "new"}, {"NEW\\X.GIF", "x"}}), ".", true);
  EXPECT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(readFile("OLD.GIF"), "old");
  EXPECT_EQ(filesOnDisk(), std::vector<std::string>{"./OLD.GIF"});
}

TEST_F(ExtractorTest, DataCutShortFillsTheFileWithSpacesToItsSize) {
  std::string bytes = ArchiveBytes({{"FIRST.TXT", "one"}, {"CUT.GIF", "GIF89a-and-more"}});
  bytes.resize(bytes.size() - 9);  // "GIF89a" of 15 bytes arrives
  const ExtractionRun run = extract(bytes);
  EXPECT_FALSE(run.outcome.complete);
  // The entry's line carries the size from the header, 15, although only 6 bytes arrive; the
  // message follows it. The 9 missing bytes become spaces, so the file still has its declared
  // size.
  EXPECT_EQ(run.lines, (std::vector<std::string>{"FIRST.TXT     -- 3 - 95.12.03 12:00",
                                                 "CUT.GIF     -- 15 - 95.12.03 12:00",
                                                 text::kCorruptedFile}));
  EXPECT_EQ(readFile("CUT.GIF"), "GIF89a" + std::string(9, ' '));
  EXPECT_EQ(readFile("FIRST.TXT"), "one");
}

TEST_F(ExtractorTest, ACutInATimeStampEndsWithoutAMessage) {
  std::string bytes = ArchiveBytes({{"A.TXT", "a"}, {"B.TXT", "b"}});
  // Six digits of B's stamp remain, so its header is incomplete and reads as the end of the
  // archive. Unlike data cut short, this leaves the run complete, and B gets no line.
  bytes.resize(bytes.size() - 1 - 1 - 8);  // B's data, its unused byte and 8 digits missing
  const ExtractionRun run = extract(bytes);
  EXPECT_TRUE(run.outcome.complete);
  EXPECT_EQ(run.lines, std::vector<std::string>{"A.TXT     -- 1 - 95.12.03 12:00"});
  EXPECT_FALSE(fs::exists("B.TXT"));
}

TEST_F(ExtractorTest, NamesLeavingTheTargetAreListedButNeverWritten) {
  // With "inner" in place, "inner/.." names a directory that really exists, and
  // "inner\..\..\ESCAPE.TXT" would climb to the current directory. The check for ESCAPE.TXT there
  // would notice it.
  fs::create_directories("target/inner");
  const char* unsafeNames[] = {
      "..\\ESCAPE.TXT", "../ESCAPE.TXT", "\\ESCAPE.TXT", "/tmp/ESCAPE.TXT",
      "C:ESCAPE.TXT",   "C:\\ESCAPE.TXT", "inner\\..\\..\\ESCAPE.TXT", "inner/..",
      "..",
  };
  for (const char* name : unsafeNames) {
    const ExtractionRun run = extract(ArchiveBytes({{name, "evil"}, {"SAFE.TXT", "good"}}), "target");
    EXPECT_FALSE(run.outcome.complete) << name;
    // The three lines are the refused entry itself, the message about its name, and SAFE.TXT.
    // Drive letters and leading slashes are refused like "..", not stripped.
    ASSERT_EQ(run.lines.size(), 3u) << name;
    EXPECT_EQ(run.lines[1], text::kUnsafeName) << name;
    EXPECT_EQ(readFile("target/SAFE.TXT"), "good") << name;  // its data was read past
    EXPECT_FALSE(fs::exists("ESCAPE.TXT")) << name;
    EXPECT_FALSE(fs::exists("/tmp/ESCAPE.TXT")) << name;
  }
  EXPECT_TRUE(fs::is_directory("target/inner"));
}

TEST_F(ExtractorTest, DotsInsideANameAreNoEscape) {
  // Only a path component that is exactly ".." leads upward. "..A", "B.." and "C...TXT" are
  // ordinary names, and a "." component stays where it is, so .\D.TXT ends up as t/D.TXT.
  const ExtractionRun run = extract(ArchiveBytes({{"..A\\B..\\C...TXT", "ok"}, {".\\D.TXT", "d"}}), "t");
  EXPECT_TRUE(run.outcome.complete);
  EXPECT_EQ(readFile("t/..A/B../C...TXT"), "ok");
  EXPECT_EQ(readFile("t/D.TXT"), "d");
}

TEST_F(ExtractorTest, AFileThatCannotBeCreatedIsSkippedAndTheRunGoesOn) {
  writeFile("BLOCK", "a file where a directory is wanted");
  // A regular file named BLOCK makes it impossible to create a directory of that name. The four
  // bytes of "lost" must still be skipped, or the header of NEXT.GIF would be read from the middle
  // of them.
  const ExtractionRun run = extract(ArchiveBytes({{"BLOCK\\X.GIF", "lost"}, {"NEXT.GIF", "next"}}));
  EXPECT_FALSE(run.outcome.complete);
  EXPECT_EQ(run.lines, (std::vector<std::string>{"BLOCK/X.GIF     -- 4 - 95.12.03 12:00",
                                                 text::kCannotCreateFile,
                                                 "NEXT.GIF     -- 4 - 95.12.03 12:00"}));
  EXPECT_EQ(readFile("NEXT.GIF"), "next");
}

TEST_F(ExtractorTest, OnlyRegularFilesAreWrittenNeverANamedPipe) {
  // A plain open of a pipe for writing waits until someone reads from it, so without the refusal
  // this test would hang instead of failing.
  ASSERT_EQ(mkfifo("PIPE.TXT", 0644), 0);
  const ExtractionRun run = extract(ArchiveBytes({{"PIPE.TXT", "x"}, {"NEXT.TXT", "next"}}));
  EXPECT_EQ(run.lines[1], text::kCannotCreateFile);
  EXPECT_EQ(readFile("NEXT.TXT"), "next");
}

TEST_F(ExtractorTest, AFailedWriteIsReportedAndTheRunGoesOn) {
  // A file size limit makes writes past 1000 bytes fail as a full disk would.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going past the limit raises SIGXFSZ, whose default action ends the process. With the signal
  // ignored, the write returns an error that the extractor can report.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  // The archive itself is larger than 1000 bytes, so it has to be on disk before the limit is
  // lowered.
  writeFile(archivePath_, ArchiveBytes({{"BIG.BMP", std::string(3 * kDataBlockSize, 'b')},
                                        {"SMALL.TXT", "small"}}));
  rlimit limited = saved;
  // Only the soft limit changes; the untouched hard limit allows it to be raised again without
  // privileges.
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const ExtractionRun run = extractFile(".");
  // Restored before any check, because the limit applies to the whole process and would also hit
  // later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(run.outcome.complete);
  // A single message appears, although the entry has three blocks of data, and SMALL.TXT is still
  // found behind them.
  EXPECT_EQ(run.lines, (std::vector<std::string>{"BIG.BMP     -- 12288 - 95.12.03 12:00",
                                                 text::kCannotWriteFile,
                                                 "SMALL.TXT     -- 5 - 95.12.03 12:00"}));
  EXPECT_EQ(readFile("SMALL.TXT"), "small");
}

TEST_F(ExtractorTest, AnEntryNamedLikeTheArchiveDoesNotOverwriteIt) {
  // With target "." this entry's path is the very file being read. Writing to it would destroy the
  // entries that follow, so it is refused and the archive stays byte for byte the same.
  const std::string bytes = ArchiveBytes({{"test.arc", "x"}, {"AFTER.TXT", "after"}});
  const ExtractionRun run = extract(bytes);
  EXPECT_EQ(run.lines[1], text::kCannotCreateFile);
  EXPECT_EQ(readFile(archivePath_), bytes);
  EXPECT_EQ(readFile("AFTER.TXT"), "after");
}

TEST_F(ExtractorTest, ANameWithoutEndIsReportedAsCorruption) {
  // No zero byte comes within the limit, so the header reader reports a name that is too long, not
  // a quiet end. There is no name to list, hence the message stands alone.
  const ExtractionRun run = extract(std::string(kMaxNameLength + 10, 'N'));
  EXPECT_FALSE(run.outcome.complete);
  EXPECT_EQ(run.lines, std::vector<std::string>{text::kCorruptedFile});
  EXPECT_TRUE(filesOnDisk().empty());
}

TEST_F(ExtractorTest, AnUnreadableStampKeepsTheDataAndShowsZeros) {
  const std::time_t before = std::time(nullptr);
  // The stamp has the right length of 14 characters but is not all digits. The header therefore
  // keeps its layout and the data is found; only the time is lost, and the file keeps the moment
  // it was written.
  const ExtractionRun run = extract(ArchiveBytes({{"A.TXT", "a", "19951203 12:00"}}));
  EXPECT_TRUE(run.outcome.complete);
  EXPECT_EQ(run.lines, std::vector<std::string>{"A.TXT     -- 1 - 00.00.00 00:00"});
  EXPECT_EQ(readFile("A.TXT"), "a");
  EXPECT_GE(modificationTime("A.TXT"), before);
}

TEST_F(ExtractorTest, LegacyNamesBecomeUtf8FileNames) {
  // The bytes C4 C4 followed by a dot are not valid UTF-8, so they are taken as Windows-1252: each
  // C4 becomes U+00C4, which is C3 84 in UTF-8. The list line and the file name both use the
  // converted form.
  const ExtractionRun run = extract(ArchiveBytes({{"S\xC4\xC4.TXT", "weather"}}));  // "SÄÄ.TXT" in Windows-1252
  EXPECT_EQ(run.lines[0], "S\xC3\x84\xC3\x84.TXT     -- 7 - 95.12.03 12:00");
  EXPECT_EQ(readFile("S\xC3\x84\xC3\x84.TXT"), "weather");
}

// Something planted in the target directory before the run: no entry is written through it,
// nothing outside changes, the entry is reported as not created and the run goes on.
TEST_F(ExtractorTest, NothingIsWrittenThroughLinksInTheTarget) {
  const fs::path victim = workspace_.root() / "victim.txt";
  const fs::path elsewhere = workspace_.root() / "elsewhere";
  struct Case {
    const char* what;
    const char* entry;
    std::function<void()> plant;
  };
  // Planting is a function because it has to run after the directories were reset. The cases put a
  // link at the last component, at the first directory and at a deeper one, so checking the final
  // name alone would not be enough.
  const Case cases[] = {
      {"link to a file outside", "A.GIF", [&] { fs::create_symlink(victim, "target/A.GIF"); }},
      {"dangling link", "A.GIF",
       [&] { fs::create_symlink(workspace_.root() / "made.gif", "target/A.GIF"); }},
      {"linked directory", "DATA\\A.GIF", [&] { fs::create_directory_symlink(elsewhere, "target/DATA"); }},
      {"link deeper down", "DATA\\SUB\\A.GIF",
       [&] {
         fs::create_directories("target/DATA");
         fs::create_directory_symlink(elsewhere, "target/DATA/SUB");
       }},
  };
  for (const Case& c : cases) {
    // remove_all deletes a link itself and not what it points to, so leftovers of the previous
    // case disappear without touching the victim.
    fs::remove_all("target");
    fs::remove_all(elsewhere);
    fs::create_directories("target");
    fs::create_directories(elsewhere);
    writeFile(victim, "victim");
    c.plant();
    const ExtractionRun run = extract(ArchiveBytes({{c.entry, "evil"}, {"NEXT.GIF", "next"}}), "target");
    EXPECT_FALSE(run.outcome.complete) << c.what;
    ASSERT_EQ(run.lines.size(), 3u) << c.what;
    EXPECT_EQ(run.lines[1], text::kCannotCreateFile) << c.what;
    EXPECT_EQ(readFile(victim), "victim") << c.what;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << c.what;
    // Creating a file through the dangling link would have brought made.gif into being outside the
    // target.
    EXPECT_FALSE(fs::exists(workspace_.root() / "made.gif")) << c.what;
    EXPECT_EQ(readFile("target/NEXT.GIF"), "next") << c.what;
  }
}

TEST_F(ExtractorTest, ControlCharactersInNamesAreListedEscaped) {
  const std::string name = "A\nB\x1B[2J\xC2\x9B" "1m.TXT";
  const ExtractionRun run = extract(ArchiveBytes({{name, "x"}}));
  EXPECT_TRUE(run.outcome.complete);
  EXPECT_EQ(run.lines, std::vector<std::string>{"A\\x0AB\\x1B[2J\\u009B1m.TXT     -- 1 - 95.12.03 12:00"});
  EXPECT_EQ(readFile(name), "x");  // the file itself has its name as stored
}

TEST(FillLeavesRoomTest, TheFillTakesAtMostNineTenthsOfTheFreeSpace) {
  struct Case {
    std::uint64_t fill;
    std::optional<std::uint64_t> available;
    bool fills;
  };
  // With 100 bytes free, 90 may be filled and 91 may not. A fill of zero passes even on a full
  // disk, and an unknown amount of free space does not prevent filling.
  const Case cases[] = {
      {9, 100, true},               {90, 100, true},  {91, 100, false},
      {0, 0, true},                 {1, 0, false},    {4294967295u, 1u << 20, false},
      {4294967295u, 80ull << 30, true},  // a full-size claim on a roomy disk is still filled
      {12, std::nullopt, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FillLeavesRoom(c.fill, c.available), c.fills) << c.fill << " of " << c.available.value_or(0);
}

TEST(OutputPathTest, OnlyExactlyDotMeansTheNameAlone) {
  // "./" is not treated as ".": it is joined like any other directory, which gives the doubled
  // slash in ".//A.GIF".
  EXPECT_EQ(OutputPathFor(".", "DATA/A.GIF"), "DATA/A.GIF");
  EXPECT_EQ(OutputPathFor("./", "A.GIF"), ".//A.GIF");
  EXPECT_EQ(OutputPathFor("/srv/kuvat", "A.GIF"), "/srv/kuvat/A.GIF");
}

}  // namespace
}  // namespace paksari
