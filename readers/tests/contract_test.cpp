// What every reader plug-in shares: how it is found and loaded, its entries, its log, the
// messages it dispatches while it works, and a missing file.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <set>
#include <sstream>

#include "platform/core/messages.h"
#include "readers/tests/readertest.h"
#include "testsupport/namedpipe.h"

namespace {

struct ReaderKind {
  const char* module;
  const char* log;
  const char* sample;  // a corpus file of the kind
  bool logRewrittenByEveryRun;  // JPGCONV writes its log afresh for each file
  const char* cannotOpenLine;   // the log's line for a file that cannot be opened, %s its path
};

constexpr ReaderKind kReaders[] = {
    {"GIFPIX.DLL", "GIFPIX.ERR", "gif/syn_87a_odd_width_101x50.gif", false, "%s |  #  110 | Can't open file\r\n"},
    {"BMPPIX.DLL", "BMPPIX.ERR", "bmp/bmps_g_pal8.bmp", false, ""},
    {"JPGPIX.DLL", "JPG2BMP.ERR", "jpeg/ljt_testorig.jpg", true, "File %s not found\n"},
    {"PNGPIX.DLL", "PNGPIX.ERR", "png/pngs_basn6a08.png", false, "%s | ERROR | Can't open file\r\n"},
};

TEST(ReaderModuleNameTest, TheExtensionIsTakenFromTheLastFiveCharacters) {
  const struct {
    const char* file;
    const char* module;
  } cases[] = {
      {"R5121430.GIF", "GIFPIX.DLL"}, {"k5121430.jpg", "jpgPIX.DLL"}, {"B.BMP", "BMPPIX.DLL"},
      {"photo.jpeg", "jpegPIX.DLL"},  {"a.b.GIF", "GIFPIX.DLL"},     {"archive.tar.gz", "gzPIX.DLL"},
      {"R5121430", "PIX.DLL"},        {"a.longext", "PIX.DLL"},      {"", "PIX.DLL"},
      // Only the name counts, not a dot in a directory before it.
      {"kuvat/R5121430.GIF", "GIFPIX.DLL"}, {"ab.c/d", "PIX.DLL"},   {"x.y\\R5121430", "PIX.DLL"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReaderModuleName(c.file), c.module) << c.file;
}

class ReaderContractTest : public ::testing::TestWithParam<ReaderKind> {
 protected:
  testsupport::ScopedWorkspace workspace_;
};

TEST_P(ReaderContractTest, LoadingEmptiesTheLogOnlyTheFirstTime) {
  const ReaderKind& kind = GetParam();
  const auto log = workspace_.cwd() / kind.log;
  testsupport::writeFile(log, "an earlier run\n");
  readertest::LoadedReader reader(kind.module);
  ASSERT_TRUE(reader.loaded());
  EXPECT_EQ(readertest::ReadText(log), "");
  testsupport::writeFile(log, "this run\n");
  readertest::LoadedReader again(kind.module);
  EXPECT_EQ(readertest::ReadText(log), "this run\n");
}

TEST_P(ReaderContractTest, TheEntriesAreThereAndWepDoesNothing) {
  const HINSTANCE module = LoadLibrary(GetParam().module);
  ASSERT_GT(module, HANDLE_ERROR_LIMIT);
  EXPECT_NE(GetProcAddress(module, "READIMAGEFILE"), nullptr);
  EXPECT_NE(GetProcAddress(module, "LIBMAIN"), nullptr);
  const auto wep = reinterpret_cast<WepProc>(GetProcAddress(module, "WEP"));
  ASSERT_NE(wep, nullptr);
  EXPECT_EQ(wep(0), 1);
  FreeLibrary(module);
}

// A line is appended only to a log that exists; only JPGCONV makes its log anew.
TEST_P(ReaderContractTest, TheModuleExportsExactlyItsThreeEntries) {
  const std::string module = platform::ResolveProgramFile(GetParam().module, platform::FileKind::Module);
  QProcess nm;
  nm.start("nm", {"-D", "--defined-only", "--format=posix", QString::fromStdString(module)});
  ASSERT_TRUE(nm.waitForFinished(30000));
  std::istringstream lines(nm.readAllStandardOutput().toStdString());
  std::set<std::string> exported;
  for (std::string name, rest; lines >> name && std::getline(lines, rest);) exported.insert(name);
  EXPECT_EQ(exported, (std::set<std::string>{"LIBMAIN", "READIMAGEFILE", "WEP"}));
}

TEST_P(ReaderContractTest, ALogThatWasRemovedComesBackOnlyForJpegs) {
  const ReaderKind& kind = GetParam();
  readertest::LoadedReader reader(kind.module);
  std::filesystem::remove(workspace_.cwd() / kind.log);
  EXPECT_FALSE(reader.Read(workspace_.cwd() / "MISSING.FILE"));
  EXPECT_EQ(std::filesystem::exists(workspace_.cwd() / kind.log), kind.logRewrittenByEveryRun);
}

int dispatchCalls = 0;

TEST_P(ReaderContractTest, PendingMessagesAreDispatchedWhileReading) {
  readertest::LoadedReader reader(GetParam().module);
  dispatchCalls = 0;
  SetDispatchHook([] { ++dispatchCalls; });
  const auto dib = reader.Read(readertest::CorpusDir() / GetParam().sample);
  SetDispatchHook(nullptr);
  ASSERT_TRUE(dib);
  EXPECT_GE(dispatchCalls, std::string(GetParam().module) == "JPGPIX.DLL" ? 1 : dib->header().biHeight);
}

TEST_P(ReaderContractTest, AMissingFileGivesNoImage) {
  readertest::LoadedReader reader(GetParam().module);
  EXPECT_FALSE(reader.Read(workspace_.cwd() / "MISSING.FILE"));
  EXPECT_FALSE(reader.Read(workspace_.cwd()));  // a directory is no file
}

// A named pipe (or a device) where an image is expected would make a reader wait for a writer
// for ever: it is a file that cannot be opened, and is not even opened.
TEST_P(ReaderContractTest, ANamedPipeIsAFileThatCannotBeOpened) {
  const ReaderKind& kind = GetParam();
  readertest::LoadedReader reader(kind.module);
  const auto path = workspace_.cwd() / "R5121430.IMG";
  testsupport::NamedPipe pipe(path);
  ASSERT_TRUE(pipe.created());
  EXPECT_FALSE(reader.Read(path));
  EXPECT_FALSE(pipe.opened());
  char line[256];
  std::snprintf(line, sizeof line, kind.cannotOpenLine, path.c_str());
  EXPECT_EQ(readertest::ReadText(workspace_.cwd() / kind.log), line);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderContractTest, ::testing::ValuesIn(kReaders),
                         [](const auto& test) { return std::string(test.param.module).substr(0, 6); });

TEST(ReaderLoadingTest, AnExtensionWithoutAReaderIsFileNotFound) {
  EXPECT_EQ(LoadLibrary(ReaderModuleName("R5121430.PCX").c_str()), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadLibrary(ReaderModuleName("R5121430").c_str()), ERROR_FILE_NOT_FOUND);
}

}  // namespace
