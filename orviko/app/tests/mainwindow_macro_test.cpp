// The macro presentation: the series of [Makro] in turn, each for its time, driven one
// second (one tick of the macro timer) at a time.
#include <string>
#include <vector>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "testsupport/modaldriver.h"

namespace {

using mainwindowtest::MainWindowTest;
using mainwindowtest::SeriesSpec;

class MacroPresentationTest : public MainWindowTest {
 protected:
  void catalogue(const std::string& macro, std::vector<SeriesSpec> extra = {}) {
    std::vector<SeriesSpec> series = {{"KOTI", "K", "Aloitus", 2}, {"RAD", "R", "Tutka", 3}, {"SAT", "S", "Satelliitti", 3}};
    series.insert(series.end(), extra.begin(), extra.end());
    writeCatalogue(series, "[Asetukset]\nEsitystapa=Makro\nAloitus=KOTI\n[Makro]\n" + macro);
  }

  // One second of the presentation: the tick of the timer that is running.
  static void tick(ZEFAppMain& window) {
    window.Timer(window.MacroTimerId());
    settle();
  }
};

TEST_F(MacroPresentationTest, EachItemStaysItsTimeAndTheListStartsAgain) {
  catalogue("Sarja1=SAT\nAika1=5\nSarja2=RAD\n");  // no Aika0, no Aika2
  ZEFAppMain& window = open();
  ASSERT_EQ(shownSeries(window), "KOTI");
  EXPECT_EQ(window.MacroCountdown(), 60);
  EXPECT_FALSE(MessagesAllowed());

  std::vector<std::string> shown;  // after second 1, 2, ...
  for (int second = 1; second <= 80; ++second) {
    tick(window);
    shown.push_back(shownSeries(window));
    if (second == 60) {
      EXPECT_EQ(window.MacroDuration(), 5);
    } else if (second == 65) {
      EXPECT_EQ(window.MacroDuration(), 10);
    }
    if (second == 60 || second == 65 || second == 76) {
      EXPECT_EQ(window.Animator()->PlaybackDirection(), ZEFAppAnimator::kForwards) << second;
    }
  }
  for (int second = 1; second <= 80; ++second) {
    const char* expected = second < 60 ? "KOTI" : second < 65 ? "SAT" : second < 76 ? "RAD" : "SAT";
    EXPECT_EQ(shown[second - 1], expected) << "after second " << second;
  }
  EXPECT_EQ(messages_.Count(), 0);
}

TEST_F(MacroPresentationTest, AnEmptyListLeavesTheWindowAloneAndTriesItemOneEverySecond) {
  catalogue("Aika0=2\n");
  ZEFAppMain& window = open();
  for (int second = 1; second <= 5; ++second) {
    tick(window);
    EXPECT_EQ(window.MacroTimerId(), 1);
  }
  EXPECT_EQ(shownSeries(window), "KOTI");
  EXPECT_LE(window.MacroCountdown(), 0);
}

TEST_F(MacroPresentationTest, AHeldUpPresentationResumesAtTheFirstTickAfterwards) {
  catalogue("Aika0=2\nSarja1=RAD\n");
  ZEFAppMain& window = open();
  window.setEnabled(false);  // as while a dialog or a load holds the program
  for (int second = 1; second <= 4; ++second) tick(window);
  EXPECT_EQ(shownSeries(window), "KOTI");
  EXPECT_EQ(window.MacroCountdown(), 0);
  window.setEnabled(true);
  tick(window);
  EXPECT_EQ(shownSeries(window), "RAD");
}

// The about dialog is modal to the main window only, which Qt leaves enabled: the presentation
// still counts the window as not enabled while the dialog is open.
TEST_F(MacroPresentationTest, ThePresentationHoldsBehindAModalDialogAndResumesAfterIt) {
  catalogue("Aika0=2\nSarja1=RAD\n");
  ZEFAppMain& window = open();
  std::vector<std::string> shownBehindTheDialog;
  int countdownBehindTheDialog = -1;
  testsupport::WhenNextModalAppears([&](QWidget* dialog) {
    for (int second = 1; second <= 4; ++second) {
      tick(window);
      shownBehindTheDialog.push_back(shownSeries(window));
    }
    countdownBehindTheDialog = window.MacroCountdown();
    widgetstest::CloseModal(dialog);
  });
  window.Command(commandnumber::kAbout, 0);
  EXPECT_EQ(shownBehindTheDialog, std::vector<std::string>(4, "KOTI"));
  EXPECT_EQ(countdownBehindTheDialog, 0);
  tick(window);
  EXPECT_EQ(shownSeries(window), "RAD");
}

TEST_F(MacroPresentationTest, ASeriesWithoutImagesIsPassedOverSilently) {
  catalogue("Aika0=1\nSarja1=TYHJA\nSarja2=RAD\nAika2=3\n", {{"TYHJA", "T", "Tyhjä", 0}});
  ZEFAppMain& window = open();
  tick(window);  // item 1 has nothing to show
  EXPECT_EQ(shownSeries(window), "KOTI");
  EXPECT_EQ(window.MacroTimerId(), 2);
  tick(window);
  EXPECT_EQ(shownSeries(window), "RAD");
  EXPECT_EQ(window.MacroDuration(), 3);
  EXPECT_EQ(messages_.Count(), 0);
}

}  // namespace
