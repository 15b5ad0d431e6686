/*
 * Runs the animation window inside a HostWindow on series written to a temporary workspace, and
 * checks what the host logged (commands, sizes asked for, frames shown) along with the window's
 * own state. The settings and frames go into series_ first, then start() loads them, so anything
 * added later needs a new load or an arrival notice. Some effects come through the event loop,
 * which is why tests wait or process events before they look. Dialogs and bulletins are found
 * among the application's top-level windows.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "orviko/animation/tests/animationtest.h"
#include "orviko/animation/tests/hostwindow.h"
#include "orviko/dialogs/seconddisplay.h"
#include "orviko/dialogs/seconddisplaypicture.h"
#include "orviko/dialogs/textwindow.h"
#include "orviko/frames/tests/seriesfixture.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/seriesentry.h"
#include "orviko/widgets/messagewindow.h"
#include "testsupport/modaldriver.h"

namespace {

using animationtest::HostWindow;
using framestest::SeriesFixture;
using Sent = HostWindow::CommandSent;

class AnimatorTest : public animationtest::HostedAnimatorTest {
 protected:
  const SeriesEntry& settings() { return animator().Settings(); }
  // Runs the event loop until at least `count` frames are logged, or gives up after 5 seconds.
  // Playback may log more than that, so callers compare only the first `count` entries.
  bool waitForShown(std::size_t count) {
    return QTest::qWaitFor([&] { return host_->shownFrames.size() >= count; }, 5000);
  }
};

// Checks the hold at the end frame in both directions. Forwards, the step after frame 3 finds no
// further frame and logs 3 again, and the next one wraps to 1; backwards, frame 1 is held the same
// way before 3 follows.
TEST_F(AnimatorTest, PlaysForwardsHoldingTheLastFrameOnceThenBackwards) {
  series_ = SeriesFixture(workspace_, "Auto=1\nViive=20\n");
  for (int i = 0; i < 3; ++i) series_.AddFrame(i);
  start();
  ASSERT_TRUE(waitForShown(9));
  EXPECT_EQ(std::vector<int>(host_->shownFrames.begin(), host_->shownFrames.begin() + 9),
            (std::vector<int>{1, 2, 3, 3, 1, 2, 3, 3, 1}));
  EXPECT_EQ(animator().PlaybackDirection(), ZEFAppAnimator::kForwards);

  host_->Command(106, 0);
  // Lets notices still queued from the forward run reach the log before it is cleared; otherwise
  // they would count as backward steps.
  QCoreApplication::processEvents();
  host_->shownFrames.clear();
  host_->Command(101, 0);
  ASSERT_TRUE(waitForShown(6));
  // Playback goes backwards from frame 3, so the first step shows 2.
  EXPECT_EQ(std::vector<int>(host_->shownFrames.begin(), host_->shownFrames.begin() + 6),
            (std::vector<int>{2, 1, 1, 3, 2, 1}));
  host_->Command(103, 0);
  EXPECT_EQ(animator().PlaybackDirection(), 0);
}

TEST_F(AnimatorTest, ASingleFrameNeverStartsPlayback) {
  series_ = SeriesFixture(workspace_, "Auto=1\nViive=10\n");
  series_.AddFrame(0);
  start();
  EXPECT_EQ(animator().PlaybackDirection(), 0);
  EXPECT_EQ(host_->commands.back(), (Sent{106, 1}));  // stopped, not started
  host_->Command(105, 0);
  EXPECT_EQ(animator().PlaybackDirection(), 0);
  const std::size_t shown = host_->shownFrames.size();
  // Long enough for several steps if a timer were running: at 60 Hz an interval of 10 ms is
  // stretched to 16 ms, which gives about five in 80 ms.
  QTest::qWait(80);
  EXPECT_EQ(host_->shownFrames.size(), shown);
  EXPECT_EQ(animator().Series()->Current(), 1);
}

TEST_F(AnimatorTest, LoadingTellsTheMainWindowInOrder) {
  series_ = SeriesFixture(workspace_, "Ikkuna=1\nTeksti=1\nKoko=2\n");
  for (int i = 0; i < 2; ++i) series_.AddFrame(i, 30, 20);
  start();
  // The whole list is compared, so a command that is missing, doubled or out of turn fails.
  // Playback is stopped first, the two windows are toggled open as the settings ask, and the last
  // 106 stands because the series has no Auto.
  EXPECT_EQ(host_->commands, (std::vector<Sent>{{106, 1}, {151, 0}, {152, 0}, {106, 1}}));
  // 30 x 20 pixels at window size 2, asked for once.
  EXPECT_EQ(host_->sizes, (std::vector<QSize>{QSize(60, 40)}));
  EXPECT_NE(animator().SecondWindow(), nullptr);
  EXPECT_NE(animator().TextWindowShown(), nullptr);
  EXPECT_TRUE(animator().CommandChecked(150));
  EXPECT_TRUE(animator().CommandChecked(151));
  EXPECT_TRUE(animator().CommandChecked(152));
  EXPECT_EQ(animator().Series()->Current(), 2);
}

TEST_F(AnimatorTest, TheIntervalTakesValuesUpTo30000) {
  series_.AddFrame(0);
  start();
  // 30001 is one past the limit and is refused, which leaves the 1000 in force; 0 is a valid
  // interval and must not be taken for a missing one.
  animator().SetDelay(30001);
  EXPECT_EQ(settings().interval, 1000);
  animator().SetDelay(30000);
  EXPECT_EQ(settings().interval, 30000);
  animator().SetDelay(0);
  EXPECT_EQ(settings().interval, 0);
}

// An interval shorter than the display's refresh (0 among them) plays at the display's pace.
TEST(PlaybackStepIntervalTest, NoFasterThanTheDisplayRefreshes) {
  // The refresh time is cut to whole milliseconds: 1000 / 60 gives 16, so an interval of 16 stays
  // and 17 is already the longer one; 1000 / 144 gives 6. A rate of 0 counts as 60 Hz.
  struct Case {
    int interval;
    double refreshRate;
    int expected;
  } cases[] = {{0, 60, 16},   {5, 60, 16},      {16, 60, 16},  {17, 60, 17},     {1000, 60, 1000},
               {0, 144, 6},   {0, 0, 16},       {30000, 0, 30000}, {0, 59.94, 16}, {20, 50, 20}};
  for (const Case& c : cases)
    EXPECT_EQ(PlaybackStepInterval(c.interval, c.refreshRate), c.expected) << c.interval << " " << c.refreshRate;
}

TEST_F(AnimatorTest, TheWindowSizeTogglesAndAsksForTheNewSize) {
  series_.AddFrame(0, 40, 30);
  start();
  // -1 switches between the sizes 1 and 2, while 1 sets that size directly. 7 is no valid size: it
  // returns the 1 in force and adds no entry to the sizes checked below.
  EXPECT_EQ(animator().SetWindowSize(-1), 2);
  EXPECT_TRUE(animator().CommandChecked(150));
  EXPECT_EQ(animator().SetWindowSize(1), 1);
  EXPECT_EQ(animator().SetWindowSize(7), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(host_->sizes, (std::vector<QSize>{QSize(40, 30), QSize(80, 60), QSize(40, 30)}));
}

TEST_F(AnimatorTest, ClicksZoomInAndOutAndStoreTheView) {
  series_.AddFrame(0, 400, 300);
  start();
  const ZoomStack& zoom = animator().Picture().Zoom();
  // At the full view there is nothing to zoom out of, but the centre of the view is stored all the
  // same: (0 + 399) / 2 is 199 and (0 + 299) / 2 is 149.
  QTest::mouseClick(&animator(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(zoom.Factor(), 1);
  EXPECT_EQ(settings().zoomX, 199);
  EXPECT_EQ(settings().zoomY, 149);

  // Zooming in halves the view around the point clicked: 200 x 150 pixels around (200, 150) start
  // at (100, 75). The point clicked is stored, not the centre computed from the edges, which would
  // be 199.
  QTest::mouseClick(&animator(), Qt::LeftButton, {}, QPoint(200, 150));
  EXPECT_EQ(zoom.Top(), (PixelRect{100, 75, 299, 224}));
  EXPECT_EQ(settings().zoomX, 200);
  EXPECT_EQ(settings().zoomY, 150);
  EXPECT_EQ(settings().zoom, 2);
  // (1, 1) is the picture point of (0, 0) at factor 2; QTest reads a null point as the centre.
  QTest::mouseClick(&animator(), Qt::LeftButton, {}, QPoint(1, 1));
  // The view is now 100 x 75 around (100, 75). Half of 75 is cut to 37, so the top is 75 - 37 = 38
  // and the bottom 38 + 74 = 112.
  EXPECT_EQ(zoom.Top(), (PixelRect{50, 38, 149, 112}));
  EXPECT_EQ(settings().zoom, 4);
  QTest::mouseClick(&animator(), Qt::LeftButton, {}, QPoint(399, 299));
  EXPECT_EQ(settings().zoom, 8);
  const PixelRect full = zoom.Top();
  EXPECT_EQ(messages_.Count(), 0);
  // Factor 8 is the limit: one more click brings a message and must leave both the view and the
  // stored zoom alone.
  QTest::mouseClick(&animator(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text, "Täysi zoomaus jo käytössä");
  EXPECT_EQ(zoom.Top(), full);
  EXPECT_EQ(settings().zoom, 8);

  // Zooming out returns to exactly the view before, as it comes from the stack and is not computed
  // anew. What is stored is its centre: (50 + 149) / 2 gives 99 and (38 + 112) / 2 gives 75.
  QTest::mouseClick(&animator(), Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(zoom.Top(), (PixelRect{50, 38, 149, 112}));
  EXPECT_EQ(settings().zoom, 4);
  EXPECT_EQ(settings().zoomX, 99);
  EXPECT_EQ(settings().zoomY, 75);
}

TEST_F(AnimatorTest, TheStoredZoomIsShownAfterLoading) {
  series_ = SeriesFixture(workspace_, "Zoom=2\nZoomX=390\nZoomY=10\n");
  series_.AddFrame(0, 400, 300);
  start();
  // A view 200 wide around 390 would run from 290 to 489, so it is pushed back to end at 399; one
  // 150 high around 10 would start at -65 and is pushed down to 0.
  EXPECT_EQ(animator().Picture().Zoom().Top(), (PixelRect{200, 0, 399, 149}));
}

// The picture on screen: every frame pixel as a whole square of zoom times size window pixels.
TEST_F(AnimatorTest, ThePictureIsEnlargedPixelExactly) {
  series_ = SeriesFixture(workspace_, "Koko=2\nZoom=2\nZoomX=0\nZoomY=0\n");
  const auto path = series_.ImageDir() / series_.FrameName(0);
  const auto colours = framestest::DistinctColours(200);
  // Neighbouring pixels get different colours, so a picture shifted by one pixel or stretched
  // unevenly does not pass.
  auto pixel = [](int x, int y) { return BYTE((x * 7 + y * 3) % 200); };
  framestest::WriteBmp(path, 50, 40, colours, pixel);
  start();
  const QImage shown = animator().grab().toImage();
  // At zoom 2 the view is 25 x 20 picture pixels, and times 4 that fills 100 x 80. It starts at
  // the picture's corner, so window pixel x belongs to picture pixel x / 4.
  ASSERT_EQ(shown.size(), QSize(100, 80));
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const RGBQUAD& c = colours[pixel(x / 4, y / 4)];
      ASSERT_EQ(shown.pixel(x, y), qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue)) << x << "," << y;
    }
}

TEST_F(AnimatorTest, ThePaletteIsTheNewestFramesUnlessItHasTooManyColours) {
  series_.AddFrame(0, 4, 3, nullptr, true, 256);
  series_.AddFrame(1, 4, 3, nullptr, true, 128);
  start();
  // The newest frame, with 128 colours, decides; the 256 of the older one neither count nor bring
  // a message.
  EXPECT_EQ(animator().Picture().Palette().count, 144);
  EXPECT_EQ(messages_.Count(), 0);

  // Now the newest frame has too many colours: the load goes on with the default ones and says so
  // once.
  series_.AddFrame(2, 4, 3, nullptr, true, 256);
  SeriesEntry again(series_.Id());
  animator().LoadSeries(&again);
  EXPECT_EQ(animator().Picture().Palette().count, 193);
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text, "Virheellinen värimäärä:\nKäytetään oletusvärejä");
}

TEST_F(AnimatorTest, TheSecondWindowFitsItsPictureAndCaption) {
  for (int i = 0; i < 2; ++i) series_.AddFrame(i, 256, 256);
  start();
  host_->setGeometry(0, 0, 330, 300);
  host_->Command(151, 0);
  SecondDisplayWindow* second = animator().SecondWindow();
  ASSERT_NE(second, nullptr);
  // The width is 10 + 256 + 10 = 276 and the height 10 + 256 + 10 + 23 + 10 = 309: picture and
  // caption, with margins of 10 around and between them.
  EXPECT_EQ(second->size(), QSize(276, 309));
  EXPECT_EQ(second->Picture()->geometry(), QRect(10, 10, 256, 256));
  EXPECT_EQ(second->TextBar()->geometry(), QRect(10, 276, 256, 23));
  EXPECT_EQ(second->windowTitle(), QString("Pilvikko - Animaatio"));
  // Its frame beside the main window's, on the screen (the main window's frame starts above it).
  EXPECT_EQ(second->frameGeometry().topLeft(), QPoint(host_->frameGeometry().right() + 1, 0));
  EXPECT_EQ(settings().twoWindows, 1);
  EXPECT_TRUE(animator().CommandChecked(151));

  // Placed beside a main window near the right edge, it is moved back onto the screen.
  host_->Command(151, 0);
  EXPECT_EQ(animator().SecondWindow(), nullptr);
  const int screenWidth = host_->screen()->geometry().width();
  // Leaves about 10 pixels to the right of the main window, far too few for a window 276 wide, so
  // the second window has to end at the last screen column.
  host_->move(screenWidth - 340, 0);
  host_->Command(151, 0);
  second = animator().SecondWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->frameGeometry().right(), screenWidth - 1);

  // Closed by itself and not by command 151; its closing notice has to clear both the pointer and
  // the setting, without an error message.
  second->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(animator().SecondWindow(), nullptr);
  EXPECT_EQ(settings().twoWindows, 0);
  EXPECT_EQ(messages_.Count(), 0);
}

TEST_F(AnimatorTest, TheTextWindowOpensAt480By300AndComesBackWhereItWasClosed) {
  series_.AddFrame(0, 4, 3, "eka rivi\r\ntoka rivi");
  start();
  host_->Command(152, 0);
  TextWindow* text = animator().TextWindowShown();
  ASSERT_NE(text, nullptr);
  // No size is stored yet, so the window takes its default.
  EXPECT_EQ(text->size(), QSize(480, 300));
  EXPECT_EQ(text->TextControl()->toPlainText(), QString("eka rivi\ntoka rivi"));
  EXPECT_EQ(text->TextControl()->font().pixelSize(), 17);
  // The status bar shows the first line of the text and how to get at the rest.
  EXPECT_EQ(host_->statusBar->Text(), std::string("eka rivi ... paina <F7>"));

  const QPoint corner = host_->frameGeometry().topLeft();
  // Moved, resized and given another font and size, so that each stored key differs from its
  // default and a key that is not written shows up below.
  text->move(corner + QPoint(30, 40));
  text->resize(300, 200);
  text->Command(TextWindow::kFixed);
  text->Command(189);
  text->close();  // by its own close box
  QCoreApplication::processEvents();
  EXPECT_EQ(animator().TextWindowShown(), nullptr);
  const ProfileFile ini;
  // 30 and 40 are the offsets from the main window's frame, not screen coordinates.
  EXPECT_EQ(ini.GetInt("Sarja.SAT", "TekstiX", -1), 30);
  EXPECT_EQ(ini.GetInt("Sarja.SAT", "TekstiY", -1), 40);
  EXPECT_EQ(ini.GetInt("Sarja.SAT", "TekstiL", -1), 300);
  EXPECT_EQ(ini.GetInt("Sarja.SAT", "TekstiK", -1), 200);
  EXPECT_EQ(ini.GetInt("Sarja.SAT", "TekstiFont", -1), 172);
  EXPECT_EQ(ini.GetInt("Sarja.SAT", "TekstiKoko", -1), 189);

  host_->Command(152, 0);
  text = animator().TextWindowShown();
  ASSERT_NE(text, nullptr);
  // The offsets are added to the main window's corner again; as the main window has not moved, the
  // text window returns to the same point.
  EXPECT_EQ(text->pos(), corner + QPoint(30, 40));
  EXPECT_EQ(text->size(), QSize(300, 200));
  EXPECT_EQ(text->FamilyChoice(), 172);
  EXPECT_EQ(text->TextControl()->font().pixelSize(), 21);
  EXPECT_EQ(messages_.Count(), 0);
}

// A size half lost (one key 0) keeps the other dimension.
TEST_F(AnimatorTest, TheTextWindowDefaultsEachStoredDimensionByItself) {
  struct Case {
    const char* stored;
    QSize expected;
  } cases[] = {{"TekstiX=30\nTekstiY=40\nTekstiL=0\nTekstiK=200\n", {480, 200}},
               {"TekstiX=30\nTekstiY=40\nTekstiL=350\nTekstiK=0\n", {350, 300}}};
  for (const Case& c : cases) {
    series_ = SeriesFixture(workspace_, c.stored);
    series_.AddFrame(0);
    start();
    host_->Command(152, 0);
    TextWindow* text = animator().TextWindowShown();
    ASSERT_NE(text, nullptr) << c.stored;
    EXPECT_EQ(text->size(), c.expected) << c.stored;
    text->close();
    QCoreApplication::processEvents();
    // The host of this case goes before the next case writes its settings and frames; its window
    // must not work on a series that is being replaced.
    host_.reset();
  }
}

TEST_F(AnimatorTest, CancellingTheSelectDialogResumesPlaybackBackwards) {
  // With 5 seconds between steps no frame changes during the test, so the log holds only what the
  // selection sends.
  series_ = SeriesFixture(workspace_, "Viive=5000\n");
  for (int i = 0; i < 3; ++i) series_.AddFrame(i);
  start();
  host_->Command(101, 0);
  host_->commands.clear();
  host_->selectResult = 801;
  animator().SelectSeries(1);
  EXPECT_EQ(host_->selectFlags, (std::vector<int>{1}));
  // Playback stops while the dialog runs, and a cancel starts it again in the direction it had,
  // here backwards with 101.
  EXPECT_EQ(host_->commands, (std::vector<Sent>{{106, 1}, {101, 1}}));
  EXPECT_EQ(animator().PlaybackDirection(), ZEFAppAnimator::kBackwards);

  // With OK the entry as the dialog left it becomes the settings of the series shown. The series
  // has no Auto, so playback stays stopped.
  host_->selectResult = 800;
  host_->editSelection = [](SeriesEntry& chosen) { chosen.size = 2; };
  animator().SelectSeries(0);
  EXPECT_EQ(settings().size, 2);
  EXPECT_EQ(animator().PlaybackDirection(), 0);
}

TEST_F(AnimatorTest, NewImagesOfTheShownSeriesAreLoadedWithinFiveSeconds) {
  for (int i = 0; i < 2; ++i) series_.AddFrame(i);
  start();
  ASSERT_EQ(animator().Series()->Count(), 2);
  series_.AddFrame(2);
  // Named like the next frame of the series but not a readable bitmap. The automatic reload has to
  // pass over it silently and end with three frames.
  testsupport::writeFile(series_.ImageDir() / series_.FrameName(3), "BM damaged on arrival");
  animator().NewFileArrived("R9010005.GIF");  // another product
  animator().NewFileArrived(series_.FrameName(2).c_str());
  // The wait is a little longer than the five seconds allowed, so that a slow machine does not
  // fail the test.
  ASSERT_TRUE(QTest::qWaitFor([this] { return animator().Series()->Count() == 3; }, 6500));
  EXPECT_EQ(animator().Series()->Current(), 3);
  EXPECT_EQ(messages_.Count(), 0);  // no questions during an automatic reload
  // Messages are held back only during the reload and must be allowed again after it.
  EXPECT_TRUE(MessagesAllowed());
}

// The catalogue of the start-series tests: TYHJA, which has no images, before SAT.
void writeTwoSeries(const testsupport::ScopedWorkspace& workspace, const std::string& settings) {
  // `settings` lands in [Asetukset], before the next section begins, so it has to be empty or end
  // with a line break. TYHJA comes first so that taking simply the first series listed would be
  // noticed.
  testsupport::writeFile(workspace.windir() / "ORVIKO.INI",
                         "[Asetukset]\nDebug=0\n" + settings +
                             "[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\nLkm=2\nSarja1=TYHJA\nSarja2=SAT\n"
                             "[Sarja.TYHJA]\nKuvaus=Tyhjä\nHakemisto=T\n"
                             "[Sarja.SAT]\nKuvaus=Satelliitti\nHakemisto=S\nTaustat=S\nAuto=1\n");
}

TEST_F(AnimatorTest, WithoutAStartSeriesTheFirstSeriesWithImagesIsShownWithoutANotice) {
  for (int i = 0; i < 2; ++i) series_.AddFrame(i);
  // A start series that is not in the catalogue must lead to the same result as none at all.
  for (const char* start : {"", "Aloitus=EIOLE\n"}) {
    writeTwoSeries(workspace_, start);
    host_ = std::make_unique<HostWindow>("");
    host_->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !host_->sizes.empty(); }, 5000)) << start;
    EXPECT_STREQ(settings().identifier.Text(), "SAT") << start;
    EXPECT_EQ(animator().Series()->Count(), 2);
  }
  EXPECT_EQ(messages_.Count(), 0);
}

// Nothing to show at the start (no series has images): nothing is loaded and nothing said, and
// the first images filed for a series bring its loop without the select dialog.
TEST_F(AnimatorTest, AWindowShowingNoSeriesShowsTheFirstImagesThatArrive) {
  writeTwoSeries(workspace_, "");
  host_ = std::make_unique<HostWindow>("");
  host_->show();
  // Gives a load that should not happen time to show itself.
  QTest::qWait(300);
  EXPECT_EQ(animator().Series(), nullptr);
  // Three files are there but only one is announced; the load it brings picks up all three.
  for (int i = 0; i < 3; ++i) series_.AddFrame(i);
  animator().NewFileArrived(series_.FrameName(2).c_str());
  ASSERT_TRUE(QTest::qWaitFor([this] { return animator().Series() && animator().Series()->Count() == 3; }, 6500));
  EXPECT_STREQ(settings().identifier.Text(), "SAT");
  // Waited for separately, since playback may start only after the frames are loaded. It comes
  // from Auto=1 in the series' section.
  ASSERT_TRUE(QTest::qWaitFor([this] { return animator().PlaybackDirection() == ZEFAppAnimator::kForwards; }, 1000));
  EXPECT_EQ(messages_.Count(), 0);
  EXPECT_TRUE(MessagesAllowed());
}

TEST_F(AnimatorTest, ABulletinPopsUpWhenBulletinsAreShown) {
  series_.AddFrame(0);
  const auto bulletin = workspace_.cwd() / "kuvat" / "A" / "A5121430.TXT";
  std::filesystem::create_directories(bulletin.parent_path());
  testsupport::writeFile(bulletin, "Myrskyvaroitus");
  start();
  // Counts the visible bulletin windows by their text, whichever window opened them.
  auto bulletins = [] {
    int n = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<platform::TemplateDialog*>(window);
          d && d->isVisible() && d->GetDlgItemText(571) == "Myrskyvaroitus")
        ++n;
    return n;
  };
  animator().NewFileArrived("A5121430.TXT");
  EXPECT_EQ(bulletins(), 1);
  ProfileFile().PutInt("Asetukset", "Viesti", 0);
  animator().NewFileArrived("A5121430.TXT");
  EXPECT_EQ(bulletins(), 1);
  // Bulletin windows still open would be found by tests that search the top-level windows later.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<platform::TemplateDialog*>(window)) window->close();
}

// However often a bulletin is announced, it has one window at a time, showing its latest text.
TEST_F(AnimatorTest, EachBulletinFileHasOneWindowAtATime) {
  series_.AddFrame(0);
  const auto dir = workspace_.cwd() / "kuvat" / "A";
  std::filesystem::create_directories(dir);
  testsupport::writeFile(dir / "A5121430.TXT", "Myrskyvaroitus");
  testsupport::writeFile(dir / "A5121440.TXT", "Toinen tiedote");
  start();
  // A multiset, so that two windows with the same text count twice. The check for control 571
  // leaves out dialogs that have no bulletin text.
  auto shownTexts = [] {
    std::multiset<std::string> texts;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<platform::TemplateDialog*>(window); d && d->isVisible() && d->control(571))
        texts.insert(d->GetDlgItemText(571));
    return texts;
  };
  for (int i = 0; i < 300; ++i) animator().NewFileArrived("A5121430.TXT");
  EXPECT_EQ(shownTexts(), std::multiset<std::string>{"Myrskyvaroitus"});
  testsupport::writeFile(dir / "A5121430.TXT", "Myrskyvaroitus korjattu");
  // Windows are looked up by folded file name, so the lower case name has to reach the window
  // already open and put the corrected text there.
  animator().NewFileArrived("a5121430.txt");  // the same file, named in another case
  animator().NewFileArrived("A5121440.TXT");
  EXPECT_EQ(shownTexts(), (std::multiset<std::string>{"Myrskyvaroitus korjattu", "Toinen tiedote"}));
  // Once closed, the next announcement opens the window again.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<platform::TemplateDialog*>(window); d && d->GetDlgItemText(571) == "Toinen tiedote")
      d->button(IDOK)->click();
  // Lets the close take effect before the windows are counted again.
  QCoreApplication::processEvents();
  EXPECT_EQ(shownTexts().count("Toinen tiedote"), 0u);
  animator().NewFileArrived("A5121440.TXT");
  EXPECT_EQ(shownTexts().count("Toinen tiedote"), 1u);
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<platform::TemplateDialog*>(window)) window->close();
}

TEST_F(AnimatorTest, CopiesTheViewAndTheWholeFrameToTheClipboard) {
  series_.AddFrame(0, 40, 30, nullptr, true, 16);
  start();
  animator().CopyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // At zoom 1 the view is the whole frame, so the image and the DIB both cover 40 x 30.
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(40, 30));
  const QByteArray dib = data->data(kDibMimeType);
  // Asserted before the header is read, because the cast below relies on a block of the full size.
  ASSERT_EQ(dib.size(), static_cast<qsizetype>(packed_dib::BlockSize(40, 30)));
  // The copied DIB has a full colour table of 256 entries, although the frame was written with 16.
  EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(dib.constData())->biClrUsed, 256u);
}

TEST_F(AnimatorTest, LoadingShowsAWaitWindowWhoseCancelKeepsTheFramesReadSoFar) {
  for (int i = 0; i < 40; ++i) series_.AddFrame(i, 64, 64);
  start();
  ASSERT_EQ(animator().Series()->Count(), 40);
  // Starts out true, so the check after the load also proves that the handler ran while the load
  // was going on.
  bool mainWindowEnabled = true;
  // Readers let window handlers run between rows: the first one presses Cancel.
  QTimer::singleShot(0, [&] {
    mainWindowEnabled = host_->isEnabled();
    for (auto* wait : testsupport::VisibleWindowsOf<MessageWindow>())
      if (wait->CancelButton()) wait->CancelButton()->click();
    // The button posts its notice, which the next regular point would deliver; here at once.
    QCoreApplication::processEvents();
  });
  SeriesEntry again(series_.Id());
  // The readers let the loop run at most every 10 ms; once that has passed, the first row read
  // lets it run.
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  // A cancelled load still counts as done: it returns true, shows the frames read up to then and
  // enables the main window again.
  EXPECT_TRUE(animator().LoadSeries(&again));
  EXPECT_FALSE(mainWindowEnabled);
  EXPECT_TRUE(host_->isEnabled());
  // Cancel takes effect only after the file being read, so at least one frame is kept, but not all
  // 40.
  EXPECT_GE(animator().Series()->Count(), 1);
  EXPECT_LT(animator().Series()->Count(), 40);
  EXPECT_TRUE(testsupport::VisibleWindowsOf<MessageWindow>().empty());
}

TEST_F(AnimatorTest, AClosingNoticeForAWindowThatIsNotOpenIsAnInternalError) {
  series_.AddFrame(0);
  start();
  // True reports a window that has closed by itself. As neither is open, each notice has to bring
  // its own internal error, told apart by the number at the end of the text: 1460 for the second
  // window, 1529 for the text window.
  animator().ToggleSecondWindow(true);
  animator().ToggleTextWindow(true);
  ASSERT_EQ(messages_.Count(), 2);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Ohjelman sisäinen virhe!\n Modulissa: ANIMWND,\n Rivillä: 1460");
  EXPECT_EQ(messages_.Messages()[1].text,
            "Ohjelman sisäinen virhe!\n Modulissa: ANIMWND,\n Rivillä: 1529");
}

// Frames of other sizes than the first, and pictures too small to halve, are drawn, zoomed,
// copied and stepped through without harm.
TEST_F(AnimatorTest, TinyAndMixedSizeFramesAreHandled) {
  // The largest zoom, with a centre far outside every picture, so that the limits are tried
  // already while loading.
  series_ = SeriesFixture(workspace_, "Zoom=8\nZoomX=30000\nZoomY=-30000\n");
  series_.AddFrame(0, 1, 1);
  series_.AddFrame(1, 3, 2);
  series_.AddFrame(2, 300, 200);
  start();
  ASSERT_EQ(animator().Series()->Count(), 3);
  for (int n = 1; n <= 3; ++n) {
    // Command 100 for the first round and 104 for the two after it, so that each round works on a
    // frame of another size.
    host_->Command(100 + (n == 1 ? 0 : 4), 0);
    EXPECT_FALSE(animator().grab().isNull());
    // In and out again at each frame; a picture of 1 x 1 cannot be halved, and the zoom out must
    // cope when nothing was zoomed in.
    QTest::mouseClick(&animator(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(&animator(), Qt::RightButton, {}, QPoint(1, 1));
    animator().CopyToClipboard();
  }
  host_->Command(151, 0);
  ASSERT_NE(animator().SecondWindow(), nullptr);
  EXPECT_FALSE(animator().SecondWindow()->grab().isNull());
}

TEST_F(AnimatorTest, ClosingClosesTheChildWindowsFirst) {
  series_.AddFrame(0);
  start();
  host_->Command(151, 0);
  host_->Command(152, 0);
  // CanClose does not only answer: it closes both windows on the way, which is why they are gone
  // right after it.
  EXPECT_TRUE(animator().CanClose());
  EXPECT_EQ(animator().SecondWindow(), nullptr);
  EXPECT_EQ(animator().TextWindowShown(), nullptr);
  // The default width in the profile shows that the text window's place was stored before the
  // window went.
  EXPECT_EQ(ProfileFile().GetInt("Sarja.SAT", "TekstiL", -1), 480);
}

// A close agreed to just after a load (a termination signal does so) leaves no window to open
// from the steps the load queued: one would outlive the main window and keep the program running.
TEST_F(AnimatorTest, NoWindowOpensAfterClosingIsAgreed) {
  series_ = SeriesFixture(workspace_, "Ikkuna=1\nTeksti=1\n");
  series_.AddFrame(0);
  start();
  const SeriesEntry again(series_.Id().c_str());
  // No events are processed between the load and CanClose, so the steps that would open both
  // windows are still queued when closing is agreed.
  ASSERT_TRUE(animator().LoadSeries(&again));
  ASSERT_TRUE(animator().CanClose());
  // Runs the queued steps, which must now open nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(animator().SecondWindow(), nullptr);
  EXPECT_EQ(animator().TextWindowShown(), nullptr);
}

}  // namespace
