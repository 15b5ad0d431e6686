/*
 * Reads small BMP files written by the tests into frame bitmaps and checks the merged pixels, the
 * palette, the drawing, the clipboard copy and the failures, and then the limits of the reader
 * plug-in cache. A frame that cannot be read shows nothing itself: it keeps a report in Failure(),
 * which a test hands to ShowReport, and messages_ collects what that shows. Debug mode, the
 * permission for messages and the program directory are settings outside the frame, so the tests
 * set them before the report is shown or the module is looked for.
 */
#include "orviko/frames/framebitmap.h"

#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "orviko/frames/readerplugincache.h"
#include "orviko/frames/tests/dibfixture.h"
#include "orviko/frames/tests/framestest.h"
#include "orviko/model/report.h"
#include "platform/core/globalmem.h"

namespace {

using framestest::Colour;
using framestest::DistinctColours;
using framestest::WriteBmp;

// A program directory of the test's own holding `names`, each a copy of the package's module
// `original`; modules resolve there while it lives.
class ProgramDirectoryWith {
 public:
  // PILVIKKO_PROGRAM_DIR must already be set, as its value goes straight into a string. It is
  // saved before it is changed, because `original` is copied from the old directory. The names
  // must not exist in `folder` yet: copy_file throws on an existing target.
  ProgramDirectoryWith(const std::filesystem::path& folder, const std::vector<std::string>& names,
                       const char* original)
      : saved_(getenv("PILVIKKO_PROGRAM_DIR")) {
    std::filesystem::create_directories(folder);
    for (const std::string& name : names) std::filesystem::copy_file(std::filesystem::path(saved_) / original, folder / name);
    setenv("PILVIKKO_PROGRAM_DIR", folder.c_str(), 1);
  }
  // Puts back the variable alone; the copied modules stay in the folder. Two of these alive at
  // once must end in reverse order, or the variable keeps the wrong directory.
  ~ProgramDirectoryWith() { setenv("PILVIKKO_PROGRAM_DIR", saved_.c_str(), 1); }
  ProgramDirectoryWith(const ProgramDirectoryWith&) = delete;
  ProgramDirectoryWith& operator=(const ProgramDirectoryWith&) = delete;

 private:
  std::string saved_;
};

class FrameBitmapTest : public framestest::FramesTest {
 protected:
  // Takes a bare file name and puts the file in the test's current directory; using a name again
  // replaces the picture, as the layer test does in its second round.
  std::string bmp(const std::string& name, int width, int height,
                  const std::vector<RGBQUAD>& colours, const framestest::PixelFunction& pixel) {
    const auto path = workspace_.cwd() / name;
    WriteBmp(path, width, height, colours, pixel);
    return path.string();
  }
  // Tells what kept the file from being read, as a series load does; whether it was read.
  static bool readAndTell(const FrameBitmap& frame) {
    // The report is shown here and not by the constructor, so a test that leaves this call out
    // sees no message for a failed read.
    if (frame.Failure()) ShowReport(*frame.Failure());
    return frame.IsValid();
  }
  // Looks the pixel up in the frame's own colour table, so a test compares colours and does not
  // depend on which index a merge has chosen.
  static RGBQUAD colourOf(const FrameBitmap& frame, int x, int y) {
    const DibView& view = frame.View();
    return view.colours[view.Row(y)[x]];
  }
};

const RGBQUAD kWhite = Colour(255, 255, 255);
const RGBQUAD kBlack = Colour(0, 0, 0);
const RGBQUAD kRed = Colour(255, 0, 0);
const RGBQUAD kBlue = Colour(0, 0, 255);

// The reserved byte is left out, as it is no part of the colour.
bool Same(RGBQUAD a, RGBQUAD b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

TEST_F(FrameBitmapTest, AnUnreadableFileIsInvalidAndReportedOnlyInDebugMode) {
  const auto path = workspace_.cwd() / "R5121430.BMP";
  // The text starts with the BMP signature but is 20 bytes long, less than the 54 bytes that the
  // two headers of a bitmap take.
  testsupport::writeFile(path, "BM this is no bitmap");
  for (bool debug : {false, true}) {
    SetDebug(debug);
    const FrameBitmap frame(path.c_str(), nullptr, nullptr, false);
    EXPECT_FALSE(readAndTell(frame));
    EXPECT_EQ(frame.Size(), QSize(0, 0));
  }
  // Two failed reads leave one message, so one of the rounds must stay silent. The module name and
  // the line number are literal parts of the expected text.
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Kuvanlukija ei palauttanut kuvaa.\n Modulissa: BITMAP,\n Rivillä: 308");
  EXPECT_EQ(messages_.Messages()[0].caption, "Pilvikko");
}

TEST_F(FrameBitmapTest, AFileTypeWithoutReaderNamesTheTypeAndTheLoadErrorWhenAllowed) {
  const auto path = workspace_.cwd() / "R5121430.PCX";
  testsupport::writeFile(path, "whatever");
  for (bool allowed : {true, false}) {
    SetMessagesAllowed(allowed);
    // The second round looks for the module again, as a failed load is not remembered; it fails in
    // the same way but may not show anything.
    EXPECT_FALSE(readAndTell(FrameBitmap(path.c_str(), nullptr, nullptr, false)));
  }
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Ei kuvanlukijamodulia tiedostotyypille PCX \n Virhe nro: 2\n Modulissa: BITMAP,\n"
            " Rivillä: 360");
}

TEST_F(FrameBitmapTest, AModuleWithoutTheReadEntryIsReported) {
  // The string library is a loadable module without READIMAGEFILE.
  const ProgramDirectoryWith folder(workspace_.root() / "modules", {"nonepix.so"}, "lauseko.so");
  // The file does not exist and need not: the extension NONE leads to nonepix.so, and without an
  // entry there is nothing that could open the file.
  EXPECT_FALSE(readAndTell(FrameBitmap("R5121430.NONE", nullptr, nullptr, false)));
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Virhe kuvanlukijassa:\n Ei lukufunktiota\n Modulissa: BITMAP,\n Rivillä: 313");
}

TEST_F(FrameBitmapTest, TheStandardColoursAreAddedWhileTheTableHasRoom) {
  struct Case {
    int colours;
    DWORD used;
    int paletteEntries;
  } cases[] = {{16, 32, 32}, {239, 255, 255}, {240, 240, 240}};
  // Sixteen colours are added or none: 16 becomes 32 and 239 becomes 255, while 240 would become
  // 256 and stays as it is. The palette then gets one entry for each colour in use.
  for (const Case& c : cases) {
    const std::string path = bmp("F" + std::to_string(c.colours) + ".BMP", 3, 2,
                                 DistinctColours(c.colours), [](int, int) { return BYTE{0}; });
    FrameBitmap frame(path.c_str(), nullptr, nullptr, false);
    ASSERT_TRUE(frame.IsValid()) << c.colours;
    EXPECT_EQ(frame.Bits()->biClrUsed, c.used) << c.colours;
    if (c.colours <= 239) {
      EXPECT_EQ(frame.Bits()->biClrImportant, c.used) << c.colours;
    }
    LogPalette palette;
    frame.FillPalette(palette);
    EXPECT_EQ(palette.version, 0x300);
    ASSERT_EQ(palette.count, c.paletteEntries) << c.colours;
    for (int i = 0; i < palette.count; ++i) EXPECT_EQ(palette.entries[i].flags, PC_RESERVED);
    EXPECT_EQ(palette.entries[0].red, frame.View().colours[0].rgbRed);
  }
  // A frame that was not read gives a palette without entries.
  LogPalette none;
  FrameBitmap("missing.BMP", nullptr, nullptr, false).FillPalette(none);
  EXPECT_EQ(none.count, 0);
}

TEST_F(FrameBitmapTest, LayersShowThroughTheKeyColourAndOverlaysCoverAllButTheirOwn) {
  // Frame: left column key-coloured (no data), right column blue. Background: red everywhere.
  // Overlay: bottom row black-or-white key, top row a white line when the key is black.
  for (bool whiteKey : {true, false}) {
    const RGBQUAD key = whiteKey ? kWhite : kBlack;
    const RGBQUAD line = whiteKey ? kBlack : kWhite;
    // The table lists red and the line colour although no pixel of the frame uses them: a merged
    // pixel is an index into this one table, and so the layers' colours have exact entries there.
    const std::string framePath = bmp("R5121430.BMP", 2, 2, {key, kBlue, kRed, line},
                                      [](int x, int) { return BYTE(x == 0 ? 0 : 1); });
    const std::string mapPath = bmp("MAP.BMP", 2, 2, {kRed}, [](int, int) { return BYTE{0}; });
    const std::string overPath =
        bmp("OVER.BMP", 2, 2, {key, line}, [](int, int y) { return BYTE(y == 0 ? 1 : 0); });
    FrameBitmap background(mapPath.c_str(), nullptr, nullptr, whiteKey);
    FrameBitmap overlay(overPath.c_str(), nullptr, nullptr, whiteKey);
    // The overlay comes before the background in the arguments. Pixel (0,1) with the white key:
    // the overlay is white there and lets the frame through, the frame is white too, and the red
    // of the background remains.
    FrameBitmap frame(framePath.c_str(), &overlay, &background, whiteKey);
    ASSERT_TRUE(frame.IsValid());
    EXPECT_TRUE(Same(colourOf(frame, 0, 0), line)) << whiteKey;  // overlay wins
    EXPECT_TRUE(Same(colourOf(frame, 1, 0), line)) << whiteKey;
    EXPECT_TRUE(Same(colourOf(frame, 0, 1), kRed)) << whiteKey;   // background shows through
    EXPECT_TRUE(Same(colourOf(frame, 1, 1), kBlue)) << whiteKey;  // the frame's own pixel
  }
}

TEST_F(FrameBitmapTest, DrawingASourceRectangleOntoOneTwiceItsSizeDoublesIt) {
  const auto colours = DistinctColours(100);
  const std::string path =
      bmp("R5121430.BMP", 100, 100, colours, [](int x, int y) { return BYTE((x + 3 * y) % 100); });
  FrameBitmap frame(path.c_str(), nullptr, nullptr, false);
  QImage target(200, 200, QImage::Format_RGB32);
  QPainter painter(&target);
  // The edges are inclusive: 0 to 199 is 200 pixels and 0 to 99 is 100, which makes the factor
  // exactly 2.
  EXPECT_TRUE(frame.Draw(painter, {0, 0, 199, 199}, {0, 0, 99, 99}));
  painter.end();
  // The steps of 7 and 5 meet odd and even coordinates, so both copies of a doubled pixel get
  // looked at. Target (5,7) comes from source (2,3), which has colour 2 + 3 * 3 = 11.
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 200; x += 5) {
      const RGBQUAD& c = colours[(x / 2 + 3 * (y / 2)) % 100];
      ASSERT_EQ(target.pixel(x, y), qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue)) << x << "," << y;
    }
  // Drawing a frame that was not read returns false and must leave the target as it was, which the
  // green fill shows.
  QImage untouched(4, 4, QImage::Format_RGB32);
  untouched.fill(Qt::green);
  QPainter other(&untouched);
  EXPECT_FALSE(FrameBitmap("missing.BMP", nullptr, nullptr, false)
                   .Draw(other, {0, 0, 3, 3}, {0, 0, 3, 3}));
  other.end();
  EXPECT_EQ(untouched.pixel(2, 2), QColor(Qt::green).rgb());
}

TEST_F(FrameBitmapTest, TheClipboardCopyIsTheWholeBlockWith256Colours) {
  const std::string path =
      bmp("R5121430.BMP", 5, 3, DistinctColours(4), [](int x, int y) { return BYTE((x + y) % 4); });
  FrameBitmap frame(path.c_str(), nullptr, nullptr, false);
  HGLOBAL copy = frame.CopyForClipboard();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(GlobalSize(copy), packed_dib::BlockSize(5, 3));
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(copy));
  const auto* original = reinterpret_cast<const BYTE*>(frame.Bits());
  // The copy's header announces the full table of 256 colours, while the frame keeps its own
  // count: 4 from the file and the 16 standard ones.
  EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(bytes)->biClrUsed, 256u);
  EXPECT_EQ(frame.Bits()->biClrUsed, 20u);
  // The comparison starts after the 40 bytes of the header, since the colour count in it differs;
  // the colour table and the pixels must be equal.
  EXPECT_TRUE(std::equal(bytes + 40, bytes + GlobalSize(copy), original + 40));
  GlobalUnlock(copy);
  // The copy belongs to the caller, who has to free it when no clipboard takes it over.
  GlobalFree(copy);
}

class ReaderPluginCacheTest : public framestest::FramesTest {};

TEST_F(ReaderPluginCacheTest, KeepsTwentyModulesAndForgetsFailedLoads) {
  // Twenty-one copies of the BMP reader, one for each extension r0 ... r20.
  std::vector<std::string> names;
  // The bound is included on purpose: one module more than the cache holds.
  for (int i = 0; i <= ReaderPluginCache::kMaxModules; ++i) names.push_back("r" + std::to_string(i) + "pix.so");
  const std::filesystem::path folder = workspace_.root() / "plugins";
  const ProgramDirectoryWith programs(folder, names, "bmppix.so");
  auto file = [](int i) { return "R5121430.r" + std::to_string(i); };

  // A cache of the test's own starts empty whatever other tests have loaded through the process's
  // cache, and frees its modules when the test ends.
  ReaderPluginCache cache;
  // A failed load is not remembered: once the module is there, the same extension loads.
  EXPECT_EQ(cache.ForFile("R5121430.late").loadError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(cache.Count(), 0);
  // The extension "late" gets a copy of r0's module, and r0 itself is not asked for yet. So "late"
  // and r1 to r19 fill the twenty places, and r0 is left as the one too many.
  std::filesystem::copy_file(folder / names[0], folder / "latepix.so");
  const ReaderPluginCache::Reader first = cache.ForFile("kuvat/R5121430.late");
  EXPECT_EQ(first.extension, "late");
  EXPECT_NE(first.entry, nullptr);
  for (int i = 1; i < ReaderPluginCache::kMaxModules; ++i)
    EXPECT_NE(cache.ForFile(file(i).c_str()).entry, nullptr) << i;
  EXPECT_EQ(cache.Count(), ReaderPluginCache::kMaxModules);
  // A full cache still finds what it holds, because the loaded extensions are searched before any
  // load. The directory in the path plays no part.
  EXPECT_EQ(cache.ForFile("elsewhere/R6121430.late").entry, first.entry);
  // The module does load here and is freed again for want of a place. The error is 0 but present,
  // which differs from the empty loadError of a module without a read entry.
  EXPECT_EQ(cache.ForFile(file(0).c_str()).loadError, ERROR_OUT_OF_MEMORY);
  EXPECT_EQ(cache.Count(), ReaderPluginCache::kMaxModules);

  // The full cache is told as a reader that did not load, with error number 0.
  const FrameBitmap unread(ImageRead{cache.ForFile(file(0).c_str())}, nullptr, nullptr, false);
  EXPECT_FALSE(unread.IsValid());
  ASSERT_TRUE(unread.Failure());
  ShowReport(*unread.Failure());
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Ei kuvanlukijamodulia tiedostotyypille r0 \n Virhe nro: 0\n Modulissa: BITMAP,\n Rivillä: 360");
}

}  // namespace
