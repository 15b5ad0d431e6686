// Saving the shown loop as an animated GIF: read back through giflib (every frame, its delay, the
// loop) and through GIFPIX as the program itself reads a GIF frame; the zoom, the layers, the
// wait window's Cancel and a failed save.
#include "orviko/frames/loopsave.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "orviko/animation/tests/animationtest.h"
#include "orviko/animation/tests/hostwindow.h"
#include "orviko/frames/framebitmap.h"
#include "orviko/frames/tests/seriesfixture.h"
#include "orviko/widgets/messagewindow.h"
#include "orviko/widgets/textbar.h"
#include "testsupport/giflibreader.h"
#include "testsupport/modaldriver.h"

namespace {

namespace fs = std::filesystem;
using animationtest::HostWindow;
using framestest::SeriesFixture;

constexpr int kColours = 16;

std::uint32_t Packed(const RGBQUAD& c) {
  return (std::uint32_t{c.rgbRed} << 16) | (std::uint32_t{c.rgbGreen} << 8) | c.rgbBlue;
}

// Frame i's pixel at (x, y): every frame, and every pixel of it, tells itself apart.
BYTE PatternIndex(int i, int x, int y) { return static_cast<BYTE>((x + 3 * y + 5 * i) % kColours); }

std::set<fs::path> filesIn(const fs::path& folder) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class LoopSaveTest : public animationtest::HostedAnimatorTest {
 protected:
  void addPatternFrames(int count, int width, int height) {
    for (int i = 0; i < count; ++i)
      framestest::WriteBmp(series_.ImageDir() / series_.FrameName(i), width, height,
                            framestest::DistinctColours(kColours),
                            [i](int x, int y) { return PatternIndex(i, x, y); });
  }
  fs::path saved(const char* name = "silmukka.gif") const { return workspace_.cwd() / name; }
};

TEST_F(LoopSaveTest, EveryFrameOldestFirstWithTheIntervalAndTheEndFrameStayingTwice) {
  series_ = SeriesFixture(workspace_, "Viive=250\n");
  addPatternFrames(4, 7, 5);
  start();
  testsupport::writeFile(saved(), "an older file of that name");
  ASSERT_TRUE(animator().SaveAnimation(saved().string()));
  EXPECT_FALSE(animator().IsBusy());
  EXPECT_TRUE(host_->isEnabled());

  const testsupport::GiflibFile gif = testsupport::ReadWithGiflib(saved());
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_EQ(gif.width, 7);
  EXPECT_EQ(gif.height, 5);
  EXPECT_EQ(gif.loopCount, 0);
  ASSERT_EQ(gif.frames.size(), 4u);
  const std::vector<RGBQUAD> colours = framestest::DistinctColours(kColours);
  for (int n = 1; n <= 4; ++n) {
    const testsupport::GiflibFrame& frame = gif.frames[n - 1];
    EXPECT_EQ(frame.delay, n == 4 ? 50 : 25) << n;
    ASSERT_EQ(frame.rgb.size(), 35u) << n;
    // Frame n is file n - 1: the oldest file comes first.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(frame.rgb[y * 7 + x], Packed(colours[PatternIndex(n - 1, x, y)])) << n << " " << x << "," << y;
  }

  // The program reads the first frame through GIFPIX as any GIF frame of a series.
  const FrameBitmap first(saved().c_str(), nullptr, nullptr, false);
  ASSERT_TRUE(first.IsValid());
  EXPECT_EQ(first.Size(), QSize(7, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(Packed(first.View().colours[first.View().Row(y)[x]]), Packed(colours[PatternIndex(0, x, y)]));
}

TEST_F(LoopSaveTest, TheVisiblePartIsSavedEnlargedByTheZoomButNotByTheWindowSize) {
  // Zoom 2 at (4, 3) on an 8 x 6 picture shows (2, 2)-(5, 4).
  series_ = SeriesFixture(workspace_, "Zoom=2\nZoomX=4\nZoomY=3\nKoko=2\n");
  addPatternFrames(2, 8, 6);
  start();
  ASSERT_EQ(animator().Picture().Zoom().Top(), (PixelRect{2, 2, 5, 4}));
  ASSERT_TRUE(animator().SaveAnimation(saved().string()));

  const testsupport::GiflibFile gif = testsupport::ReadWithGiflib(saved());
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_EQ(gif.width, 8);
  EXPECT_EQ(gif.height, 6);
  ASSERT_EQ(gif.frames.size(), 2u);
  const std::vector<RGBQUAD> colours = framestest::DistinctColours(kColours);
  for (int n = 0; n < 2; ++n)
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(gif.frames[n].rgb[y * 8 + x], Packed(colours[PatternIndex(n, 2 + x / 2, 2 + y / 2)]))
            << n << " " << x << "," << y;
}

TEST_F(LoopSaveTest, FramesAreSavedWithTheirLayersMerged) {
  series_ = SeriesFixture(workspace_, "Pohja=MAP.BMP\nPäällys=over.bmp\nVäri=1\n");
  const auto white = framestest::Colour(255, 255, 255);
  const auto red = framestest::Colour(250, 0, 0);
  const auto green = framestest::Colour(0, 200, 0);
  framestest::WriteBmp(series_.LayerDir("taustat") / "MAP.BMP", 3, 1, {red}, [](int, int) { return BYTE{0}; });
  framestest::WriteBmp(series_.LayerDir("edustat") / "OVER.BMP", 3, 1, {white, green},
                        [](int x, int) { return BYTE(x == 1); });
  for (int i = 0; i < 2; ++i)
    framestest::WriteBmp(series_.ImageDir() / series_.FrameName(i), 3, 1,
                          {white, framestest::Colour(0, 0, 90), red, green}, [](int x, int) { return BYTE(x == 2); });
  start();
  ASSERT_TRUE(animator().SaveAnimation(saved().string()));

  const testsupport::GiflibFile gif = testsupport::ReadWithGiflib(saved());
  ASSERT_TRUE(gif.read) << gif.error;
  ASSERT_EQ(gif.frames.size(), 2u);
  for (const testsupport::GiflibFrame& frame : gif.frames)
    // The map under the frame's white, the overlay over it, the frame's own colour kept.
    EXPECT_EQ(frame.rgb, (std::vector<std::uint32_t>{0xFA0000, 0x00C800, 0x00005A}));
}

TEST_F(LoopSaveTest, CancelInTheWaitWindowLeavesNothingAndTheOlderFileAsItWas) {
  addPatternFrames(5, 16, 16);
  start();
  testsupport::writeFile(saved(), "an older file of that name");
  const std::set<fs::path> before = filesIn(workspace_.cwd());
  std::string caption;
  std::string shown;
  // The save lets pending messages run after telling each frame: the first time, this clicks
  // Cancel in its wait window.
  QTimer::singleShot(0, [&] {
    const auto waits = testsupport::VisibleWindowsOf<MessageWindow>();
    ASSERT_EQ(waits.size(), 1u);
    caption = waits[0]->windowTitle().toStdString();
    shown = waits[0]->TextBar()->Text();
    waits[0]->CancelButton()->click();
    // The button posts its notice, which the next regular point would deliver; here at once.
    QCoreApplication::processEvents();
  });
  // The loop runs at most every 10 ms from the regular points; once that has passed, the
  // first frame's point lets it run.
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  EXPECT_FALSE(animator().SaveAnimation(saved().string()));
  EXPECT_EQ(caption, "Tallennetaan animaatiota");
  EXPECT_EQ(shown, "Tallennetaan kuvaa 1/5");
  EXPECT_TRUE(testsupport::VisibleWindowsOf<MessageWindow>().empty());
  EXPECT_EQ(testsupport::readFile(saved()), "an older file of that name");
  // Nothing else was left in the folder either, and no notice came.
  EXPECT_EQ(filesIn(workspace_.cwd()), before);
  EXPECT_EQ(messages_.Count(), 0);
  EXPECT_FALSE(animator().IsBusy());
  EXPECT_TRUE(host_->isEnabled());
}

TEST_F(LoopSaveTest, AFolderThatIsNotThereGivesANoticeAndNoFile) {
  addPatternFrames(2, 4, 4);
  start();
  const fs::path path = workspace_.cwd() / "puuttuu" / "silmukka.gif";
  EXPECT_FALSE(animator().SaveAnimation(path.string()));
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text, "Animaatiota ei voitu tallentaa tiedostoon\n" + path.string());
  EXPECT_FALSE(fs::exists(workspace_.cwd() / "puuttuu"));
}

TEST_F(LoopSaveTest, NothingToSaveWithoutFrames) {
  start();  // the series has no images
  EXPECT_FALSE(animator().CanSaveAnimation());
  EXPECT_FALSE(animator().SaveAnimation(saved().string()));
  EXPECT_FALSE(fs::exists(saved()));
}

TEST_F(LoopSaveTest, AShownPictureIsTheVisiblePartAtTheZoomFactor) {
  struct Case {
    int width, height;  // of the frame
    LoopView view;
    int shownWidth, shownHeight;
    std::vector<std::pair<QPoint, QPoint>> samples;  // shown pixel, frame pixel it repeats
  };
  const Case cases[] = {
      {8, 6, {{0, 0, 7, 5}, 1}, 8, 6, {{{0, 0}, {0, 0}}, {{7, 5}, {7, 5}}}},
      {8, 6, {{4, 3, 7, 5}, 2}, 8, 6, {{{0, 0}, {4, 3}}, {{1, 1}, {4, 3}}, {{2, 5}, {5, 5}}, {{7, 5}, {7, 5}}}},
      {16, 16, {{3, 5, 4, 6}, 8}, 16, 16, {{{7, 7}, {3, 5}}, {{8, 7}, {4, 5}}, {{15, 15}, {4, 6}}}},
      // A frame smaller than the view is stretched over it, as the window draws it.
      {4, 3, {{0, 0, 7, 5}, 1}, 8, 6, {{{0, 0}, {0, 0}}, {{1, 1}, {0, 0}}, {{7, 5}, {3, 2}}}},
      // One that does not reach into the view shows nothing.
      {4, 3, {{4, 3, 7, 5}, 2}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    const fs::path path = workspace_.cwd() / "S9010000.BMP";
    framestest::WriteBmp(path, c.width, c.height, framestest::DistinctColours(kColours),
                          [](int x, int y) { return PatternIndex(0, x, y); });
    const FrameBitmap frame(path.c_str(), nullptr, nullptr, false);
    ASSERT_TRUE(frame.IsValid());
    const gifwriter::IndexedImage shown = ShownPicture(frame, c.view);
    EXPECT_EQ(shown.width, c.shownWidth) << c.width << " factor " << c.view.factor;
    EXPECT_EQ(shown.height, c.shownHeight) << c.width << " factor " << c.view.factor;
    for (const auto& [at, from] : c.samples)
      EXPECT_EQ(shown.at(at.x(), at.y()), PatternIndex(0, from.x(), from.y())) << at.x() << "," << at.y();
    if (shown.width > 0) {
      // The frame's colour table with its standard colours, as the window draws with it.
      ASSERT_EQ(shown.palette.size(), std::size_t{kColours + 16});
      EXPECT_EQ(shown.palette[kColours + 14], (gifwriter::Rgb{255, 255, 255}));
    }
  }
}

TEST_F(LoopSaveTest, DelaysAreHundredthsOfTheIntervalRoundedAndDoubledForTheEndFrame) {
  struct Case {
    int interval;
    bool endFrame;
    int delay;
  };
  const Case cases[] = {{1000, false, 100}, {1000, true, 200}, {0, true, 0},         {4, false, 0},
                        {5, false, 1},      {5, true, 1},      {30000, true, 6000}, {-10, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(FrameDelay(c.interval, c.endFrame), c.delay) << c.interval << " " << c.endFrame;
}

}  // namespace
