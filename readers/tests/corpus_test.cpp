// Every file of the conformance corpus through the real readimage program: the block it writes
// must equal NAME.pdib byte for byte, or there must be no image where NAME.none lies.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cctype>

#include "readers/tests/readertest.h"
#include "testsupport/namedpipe.h"

namespace {

namespace fs = std::filesystem;

// One input can give two cases: a plain one with no options, and one with GrayScale=1 that is held
// against NAME.gray.pdib.
struct CorpusCase {
  fs::path input;
  fs::path expected;  // NAME.pdib, or NAME.none
  std::string options;  // jpgconv.ini [Options] lines
};

// Walks the four directories of the corpus and pairs each input with the result that lies beside
// it, so a new file there becomes a case without any change here.
std::vector<CorpusCase> CorpusCases() {
  std::vector<CorpusCase> cases;
  for (const char* kind : {"gif", "bmp", "jpeg", "png"}) {
    for (const auto& entry : fs::directory_iterator(readertest::CorpusDir() / kind)) {
      const fs::path& file = entry.path();
      const std::string extension = file.extension().string();
      // The reference blocks lie among the inputs. NAME.gray.pdib is skipped here too, since its
      // extension is also .pdib.
      if (extension == ".pdib" || extension == ".none") continue;
      fs::path expected = fs::path(file).replace_extension(".pdib");
      // An input without a .pdib counts as one that must give no image; the .none file itself is
      // not looked for.
      if (!fs::exists(expected)) expected.replace_extension(".none");
      cases.push_back({file, expected, ""});
      const fs::path grey = fs::path(file).replace_extension(".gray.pdib");
      if (fs::exists(grey)) cases.push_back({file, grey, "GrayScale=1\n"});
    }
  }
  // A directory is listed in no fixed order; sorting keeps the order of the cases the same from
  // run to run.
  std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.expected < b.expected; });
  return cases;
}

// GoogleTest takes only letters, digits and underscores in a case name, and no name twice.
// gif/igif_2x2.gif becomes gif_igif_2x2_gif; the suffix keeps a grey case apart from the plain
// case of the same input.
std::string CaseName(const ::testing::TestParamInfo<CorpusCase>& info) {
  std::string name = info.param.input.parent_path().filename().string() + "_" +
                     info.param.input.filename().string() + (info.param.options.empty() ? "" : "_grey_option");
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

struct ReadimageRun {
  int exitCode{-1};
  std::string out;
  std::string err;
};

ReadimageRun RunReadimage(const QStringList& arguments) {
  QProcess readimage;
  readimage.start(QString(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/readimage", arguments);
  readimage.waitForFinished(30000);
  // A crash gives -1, so it can't pass for the exit status 1 that the tests expect of a refused
  // file.
  return {readimage.exitStatus() == QProcess::NormalExit ? readimage.exitCode() : -1,
          readimage.readAllStandardOutput().toStdString(), readimage.readAllStandardError().toStdString()};
}

class CorpusTest : public ::testing::TestWithParam<CorpusCase> {
 protected:
  testsupport::ScopedWorkspace workspace_;
};

TEST_P(CorpusTest, ReadimageGivesTheExpectedBlock) {
  const CorpusCase& c = GetParam();
  // The options must lie in the ini file before the program starts, as it runs in a process of its
  // own.
  if (!c.options.empty()) testsupport::writeFile(workspace_.windir() / "jpgconv.ini", "[Options]\n" + c.options);
  const fs::path out = workspace_.cwd() / "out.pdib";
  const ReadimageRun run =
      RunReadimage({QString::fromStdString(c.input.string()), QString::fromStdString(out.string())});
  if (c.expected.extension() == ".none") {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(fs::exists(out));
    return;
  }
  // Stops here on a failed run, so that its error text is shown and not a comparison with a file
  // that was never written.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string got = testsupport::readFile(out);
  const std::string expected = testsupport::readFile(c.expected);
  // Must stop the test on a difference: std::mismatch below is given no end for the expected bytes
  // and would run past them if they were fewer.
  ASSERT_EQ(got.size(), expected.size());
  const auto mismatch = std::mismatch(got.begin(), got.end(), expected.begin());
  EXPECT_TRUE(mismatch.first == got.end()) << "first difference at byte " << (mismatch.first - got.begin());
}

// The case list is built while the tests are being registered, so the corpus has to be in place
// before the first test runs.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(CorpusCases()), CaseName);

TEST(ReadimageTest, WithoutAnOutputFileTheBlockGoesToStandardOutput) {
  testsupport::ScopedWorkspace workspace;
  const fs::path gif = readertest::CorpusDir() / "gif" / "igif_2x2.gif";
  const ReadimageRun run = RunReadimage({QString::fromStdString(gif.string())});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, testsupport::readFile(fs::path(gif).replace_extension(".pdib")));
}

TEST(ReadimageTest, AFileWithoutAReaderGivesExitStatusOne) {
  testsupport::ScopedWorkspace workspace;
  testsupport::writeFile(workspace.cwd() / "R5121430.PCX", "not read");
  const ReadimageRun run = RunReadimage({QString::fromStdString((workspace.cwd() / "R5121430.PCX").string())});
  EXPECT_EQ(run.exitCode, 1);
  // The error text must name the module looked for, which is made from the extension: PCX gives
  // PCXPIX.DLL.
  EXPECT_NE(run.err.find("PCXPIX.DLL"), std::string::npos) << run.err;
  EXPECT_EQ(RunReadimage({}).exitCode, 1);
}

// OUT is replaced whole; kept as a link, it stays one and the file it leads to takes the block;
// where it cannot be made, nothing is left and the exit status is 1.
TEST(ReadimageTest, TheOutputFileIsReplacedWholeAndALinkThereKept) {
  testsupport::ScopedWorkspace workspace;
  const fs::path gif = readertest::CorpusDir() / "gif" / "igif_2x2.gif";
  const std::string block = testsupport::readFile(fs::path(gif).replace_extension(".pdib"));
  const fs::path target = workspace.root() / "kept.pdib";
  // If the old contents were only written over, x's would remain after the block and the
  // comparison below would fail.
  testsupport::writeFile(target, std::string(5000, 'x'));  // longer than the block
  const fs::path link = workspace.cwd() / "out.pdib";
  fs::create_symlink(target, link);
  ReadimageRun run = RunReadimage({QString::fromStdString(gif.string()), QString::fromStdString(link.string())});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Renaming a new file onto the link would leave a plain file here and the old x's in the target.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(testsupport::readFile(target), block);

  const fs::path nowhere = workspace.cwd() / "missing" / "out.pdib";
  run = RunReadimage({QString::fromStdString(gif.string()), QString::fromStdString(nowhere.string())});
  EXPECT_EQ(run.exitCode, 1);
  // The missing directory must not be made on the way to the failure.
  EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

// readimage, and JPGCONV behind it, end at once on an image that is a named pipe.
TEST(ReadimageTest, ANamedPipeGivesExitStatusOneWithoutBeingOpened) {
  testsupport::ScopedWorkspace workspace;
  for (const char* name : {"R5121430.GIF", "R5121430.BMP", "K5121430.JPG"}) {
    testsupport::NamedPipe pipe(workspace.cwd() / name);
    ASSERT_TRUE(pipe.created());
    EXPECT_EQ(RunReadimage({QString::fromStdString((workspace.cwd() / name).string())}).exitCode, 1) << name;
    EXPECT_FALSE(pipe.opened()) << name;
  }
}

}  // namespace
