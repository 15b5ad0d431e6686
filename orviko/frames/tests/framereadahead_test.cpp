// Reading ahead: each file gets what reading it by itself gives, in the order added, however
// many threads read; readers that must stay on the window thread are read there; a load ended
// early leaves no thread behind.
#include "orviko/frames/framereadahead.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "orviko/frames/tests/framestest.h"
#include "platform/core/globalmem.h"
#include "platform/core/messages.h"

namespace {

namespace fs = std::filesystem;

// The readers' own image corpus.
fs::path Corpus() { return fs::path(PILVIKKO_TEST_SOURCE_DIR) / ".." / ".." / ".." / "readers" / "tests" / "corpus"; }

// The threads of this process, as the system counts them.
int ThreadCount() {
  const std::string status = testsupport::readFile("/proc/self/status");
  const std::size_t at = status.find("Threads:");
  return at == std::string::npos ? -1 : std::stoi(status.substr(at + 8));
}

bool SameRead(const ImageRead& a, const ImageRead& b) {
  if (a.reader.loadError != b.reader.loadError || (a.reader.entry == nullptr) != (b.reader.entry == nullptr)) return false;
  if (!a.block || !b.block) return a.block == b.block;
  return GlobalSize(a.block) == GlobalSize(b.block) &&
         std::memcmp(GlobalLock(a.block), GlobalLock(b.block), GlobalSize(a.block)) == 0;
}

class FrameReadAheadTest : public framestest::FramesTest {
 protected:
  // Images of every reader, damaged ones, a missing file and one without a reader, three times
  // over, so that the threads read well ahead of the files taken.
  std::vector<std::string> mixedFiles() const {
    const char* names[] = {"gif/pil_hopper.gif",   "bmp/bmps_g_pal8.bmp",         "jpeg/pil_hopper.jpg",
                           "gif/syn_no_trailer.gif", "gif/syn_twin_interlaced_23x13.gif", "bmp/syn_trunc_in_pixels.bmp",
                           "bmp/goimg_bmp_4bpp.bmp", "png/pngs_basn3p08.png",       "gif/pil_star.gif"};
    std::vector<std::string> files;
    for (int round = 0; round < 3; ++round) {
      for (const char* name : names) files.push_back((Corpus() / name).string());
      files.push_back((workspace_.cwd() / "R5121430.GIF").string());  // not there
      files.push_back((workspace_.cwd() / "R5121430.PCX").string());  // no reader
    }
    return files;
  }
};

int dispatches = 0;

TEST_F(FrameReadAheadTest, EveryFileGetsWhatReadingItByItselfGives) {
  testsupport::writeFile(workspace_.cwd() / "R5121430.PCX", "not read");
  const std::vector<std::string> files = mixedFiles();
  for (unsigned threads : {0u, 1u, 4u}) {
    dispatches = 0;
    SetDispatchHook([] { ++dispatches; });
    {
      FrameReadAhead reads(threads);
      for (const std::string& file : files) reads.Add(file);
      for (const std::string& file : files) {
        ImageRead got = reads.Take();
        ImageRead alone = ReadImage(file.c_str());
        EXPECT_TRUE(SameRead(got, alone)) << threads << " threads: " << file;
        GlobalFree(got.block);
        GlobalFree(alone.block);
      }
    }
    // Taking a file is a regular point of long work.
    EXPECT_GE(dispatches, static_cast<int>(files.size())) << threads << " threads";
    platform::InstallQtDispatchHook();
  }
}

TEST_F(FrameReadAheadTest, ReadersThatMustStayOnTheWindowThreadStartNoThreads) {
  const int before = ThreadCount();
  {
    FrameReadAhead reads(3);
    for (const char* name : {"jpeg/pil_hopper.jpg", "png/pngs_basn3p08.png"}) reads.Add((Corpus() / name).string());
    EXPECT_EQ(ThreadCount(), before);
    GlobalFree(reads.Take().block);
    EXPECT_EQ(ThreadCount(), before);
    reads.Add((Corpus() / "gif/pil_hopper.gif").string());
    EXPECT_EQ(ThreadCount(), before + 3);
    GlobalFree(reads.Take().block);
    GlobalFree(reads.Take().block);
  }
  EXPECT_EQ(ThreadCount(), before);
  struct Case {
    const char* file;
    bool severalAtOnce;
  } cases[] = {{"R5121430.GIF", true}, {"R5121430.BMP", true}, {"R5121430.JPG", false}, {"R5121430.PNG", false}};
  for (const Case& c : cases) EXPECT_EQ(ReaderPluginCache::Process().ForFile(c.file).severalAtOnce, c.severalAtOnce) << c.file;
}

TEST_F(FrameReadAheadTest, ALoadEndedEarlyLeavesNoThreadBehind) {
  const int before = ThreadCount();
  {
    FrameReadAhead reads(4);
    for (int i = 0; i < 40; ++i) reads.Add((Corpus() / "gif/pil_hopper.gif").string());
    for (int i = 0; i < 3; ++i) GlobalFree(reads.Take().block);
  }  // the files read ahead and not taken go with it
  EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
