// The real program, started as a process: its exit statuses, the run without a display, and
// the list lines a script reads from the window run.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

#include "paksari/tests/archivebuilder.h"
#include "testsupport/workspace.h"

namespace paksari {
namespace {

namespace fs = std::filesystem;
using fixtures::ArchiveBytes;
using testsupport::readFile;
using testsupport::writeFile;

// A status of -1 means that the program did not exit normally; no test expects it, so a crash
// cannot pass for a result.
struct ProgramRun {
  int status{-1};
  std::string out;
  std::string err;
};

// None leaves all three display variables unset, Offscreen selects Qt's platform that draws
// without a screen, and Unreachable names a platform that Qt cannot load.
enum class Display { None, Offscreen, Unreachable };

class PaksariProgramTest : public ::testing::Test {
 protected:
  ProgramRun run(const QStringList& arguments, Display display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variables of the machine running the tests are removed first; otherwise a developer's
    // desktop would turn the runs without a display into window runs.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    if (display == Display::Offscreen) env.insert("QT_QPA_PLATFORM", "offscreen");
    if (display == Display::Unreachable) env.insert("QT_QPA_PLATFORM", "no-such-window-system");
    env.insert("PILVIKKO_WINDIR", QString::fromStdString(workspace_.windir().string()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(workspace_.cwd().string()));
    process.start(PILVIKKO_PROGRAM_DIR_FOR_TESTS "/paksari", arguments);
    // The time limit also catches a run that waits for someone to close a window.
    EXPECT_TRUE(process.waitForFinished(20000));
    ProgramRun result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
  }

  testsupport::ScopedWorkspace workspace_;
};

TEST_F(PaksariProgramTest, WithoutADisplayTheListGoesToStandardOutput) {
  writeFile("A.ARC", ArchiveBytes({{"DATA\\S1231200.GIF", "GIF89a"}}));
  // The program creates KUVAT itself. Because the only entry is written completely, -d then
  // removes the archive.
  const ProgramRun result = run({"-d", "A.ARC", "KUVAT"}, Display::None);
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.out, "KUVAT/DATA/S1231200.GIF     -- 6 - 95.12.03 12:00\n");
  EXPECT_EQ(readFile("KUVAT/DATA/S1231200.GIF"), "GIF89a");
  EXPECT_FALSE(fs::exists("A.ARC"));
}

TEST_F(PaksariProgramTest, WithoutADisplayMessagesGoToStandardErrorWithTheirStatus) {
  struct Case {
    QStringList arguments;
    int status;
    const char* err;
  };
  // An archive that cannot be opened still ends with 4, the status of a finished run; only the
  // message tells the difference. Standard output stays empty in each case, so a script never
  // takes a message for a list line.
  const Case cases[] = {
      {{"-x", "A.ARC"}, 1, "Usage: PAKSARI [-vd] ArcFile [Path]\n"},
      {{}, 1, "Usage: PAKSARI [-vd] ArcFile [Path]\n"},
      {{"MISSING.ARC"}, 4, "Paksari: Can't open archive File\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun result = run(c.arguments, Display::None);
    EXPECT_EQ(result.status, c.status) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(PaksariProgramTest, AListingWithoutADisplayEndsByItself) {
  writeFile("A.ARC", ArchiveBytes({{"X.TXT", "x"}}));
  // In a window a listing stays until the user closes it. Without one there is nobody to do so,
  // and the process has to return by itself.
  const ProgramRun result = run({"-v", "A.ARC"}, Display::None);
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.out, "X.TXT     -- 1 - 95.12.03 12:00\n");
  EXPECT_FALSE(fs::exists("X.TXT"));
}

TEST_F(PaksariProgramTest, AReaderThatStopsReadingDoesNotStopTheExtraction) {
  std::vector<fixtures::TestEntry> entries;
  // The 2000 lines add up to about 79 KB, more than the 64 KB a Linux pipe holds by default. The
  // program therefore cannot hand over its whole list before head has gone, and meets the closed
  // pipe.
  for (int i = 0; i < 2000; ++i) entries.push_back({"F" + std::to_string(i) + ".TXT", "data"});
  writeFile("MANY.ARC", ArchiveBytes(entries));
  // PIPESTATUS holds the status of the program rather than that of head, and it exists in bash,
  // not in plain sh. A death by SIGPIPE would show there as 141 instead of 4.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                              std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) +
                              "/paksari MANY.ARC out | head -c 1 > /dev/null; echo ${PIPESTATUS[0]}";
  QProcess shell;
  shell.setWorkingDirectory(QString::fromStdString(workspace_.cwd().string()));
  shell.start("bash", {"-c", QString::fromStdString(command)});
  ASSERT_TRUE(shell.waitForFinished(20000));
  EXPECT_EQ(shell.readAllStandardOutput().toStdString(), "4\n");
  EXPECT_EQ(readFile("out/F1999.TXT"), "data");
}

// A 28-byte archive whose one entry claims 4 GB: on a file system with less room than the fill
// needs (a private 1 MB one, mounted for this run alone), nothing is filled; the byte that
// came stays and the entry is reported as not written.
TEST_F(PaksariProgramTest, ACutEntryIsNotFilledBeyondTheFreeSpace) {
  // The 28 bytes are 8 for the name with its zero byte, 4 for the size, 14 for the stamp, 1 unused
  // and 1 of data. That leaves 4294967294 bytes to fill.
  const std::string archive = ArchiveBytes({{"CUT.GIF", "G", fixtures::kStamp1995, 0xFFFFFFFFu}});
  ASSERT_EQ(archive.size(), 28u);
  writeFile("TINY.ARC", archive);
  fs::create_directories("small");
  const std::string command =
      "mount -t tmpfs -o size=1m tmpfs small || exit 77; "
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) +
      "/paksari TINY.ARC small; echo \"status $? size $(stat -c %s small/CUT.GIF)\"";
  QProcess shell;
  shell.setWorkingDirectory(QString::fromStdString(workspace_.cwd().string()));
  // unshare gives the shell its own mount table and maps the user to root inside it, so the mount
  // needs no real privileges and vanishes with the shell.
  shell.start("unshare", {"--mount", "--map-root-user", "bash", "-c", QString::fromStdString(command)});
  ASSERT_TRUE(shell.waitForFinished(60000));
  // The last command is an echo, so a working run exits with 0 whatever the program returned; its
  // own status is part of the text compared below. Systems that forbid the mount, which gives 77,
  // or the namespace itself lead to a skip, not a failure.
  if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
    GTEST_SKIP() << "no private mount here: " << shell.readAllStandardError().toStdString();
  // Both messages belong to the one entry: the first for the data that is missing, the second for
  // the fill that was not made. Size 1 is the single "G" that arrived.
  EXPECT_EQ(shell.readAllStandardOutput().toStdString(),
            "small/CUT.GIF     -- 4294967295 - 95.12.03 12:00\n"
            "Corrupted file ...\n"
            "Can't Write File\n"
            "status 4 size 1\n");
}

TEST_F(PaksariProgramTest, ControlCharactersInNamesNeverReachTheListRaw) {
  // Sent raw to a terminal, ESC ] 2 ; up to the BEL would change the window title, and the newline
  // would make one entry look like two. Escaped, the whole name stays on one line.
  writeFile("A.ARC", ArchiveBytes({{"X\x1B]2;owned\x07\nY.TXT", "x"}}));
  const ProgramRun result = run({"A.ARC", "out"}, Display::None);
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.out, "out/X\\x1B]2;owned\\x07\\x0AY.TXT     -- 1 - 95.12.03 12:00\n");
}

TEST_F(PaksariProgramTest, AWindowRunEndsWithFourAndEchoesItsListIntoAPipe) {
  writeFile("A.ARC", ArchiveBytes({{"X.TXT", "x"}, {"Y.TXT", "y"}}));
  // Standard output is a pipe here and not a terminal, which is what makes the window run repeat
  // its lines there. As this is no listing, the window closes without a user.
  const ProgramRun result = run({"A.ARC"}, Display::Offscreen);
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.out, "X.TXT     -- 1 - 95.12.03 12:00\nY.TXT     -- 1 - 95.12.03 12:00\n");
  EXPECT_EQ(readFile("Y.TXT"), "y");
}

TEST_F(PaksariProgramTest, AWindowSystemThatCannotStartEndsWithTwo) {
  writeFile("A.ARC", ArchiveBytes({{"X.TXT", "x"}}));
  const ProgramRun result = run({"A.ARC"}, Display::Unreachable);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Paksari: Can't start program!"), std::string::npos) << result.err;
  // The window system is started before the archive is opened, so a failed start leaves nothing
  // extracted.
  EXPECT_FALSE(fs::exists("X.TXT"));
}

}  // namespace
}  // namespace paksari
