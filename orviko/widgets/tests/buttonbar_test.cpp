// The button bar: its size, its buttons' places and faces, clicks and the selection frame.
#include <QImage>
#include <QTest>

#include "orviko/widgets/buttonbar.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/bitmapbutton.h"
#include "platform/gui/bwcclook.h"

namespace {

constexpr const char* kActionTexts[] = {"<<<", "<<", "<", "||", ">", ">>", ">>>"};
constexpr const char* kOptionTexts[] = {"2x", "<=>", "", ""};

class ButtonBarTest : public widgetstest::WidgetsTest {
 protected:
  // The seven texts get the numbers 100 to 106. The bar is a child of `parent`, which deletes it,
  // and its clicks end up in `commands`.
  ButtonBar* actions(unsigned flags = 1, int selected = 103) {
    return new ButtonBar(&parent, "Actions", flags, 100, kActionTexts, 40, 20, 6, selected,
                         [this](int id) { commands.push_back(id); });
  }
  QWidget parent;
  std::vector<int> commands;
};

TEST_F(ButtonBarTest, SizesOfAVerticalAndAHorizontalBar) {
  // A gap of 6 lies at both ends and between the buttons: 4 * 30 + 5 * 6 = 150 along the bar and
  // 30 + 2 * 6 = 42 across. The horizontal bar has 7 * 40 + 8 * 6 = 328 and 20 + 2 * 6 = 32.
  ButtonBar options(&parent, "Options", ButtonBar::kVertical, 150, kOptionTexts, 30, 30, 6, 0, {});
  EXPECT_EQ(options.size(), QSize(42, 150));
  EXPECT_EQ(actions()->size(), QSize(328, 32));
}

TEST_F(ButtonBarTest, ButtonsSitOneGapApartWithTheirFaces) {
  ButtonBar options(&parent, "Options", ButtonBar::kVertical, 150, kOptionTexts, 30, 30, 6, 0, {});
  ButtonBar* bar = actions();
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(bar->Button(100 + i), nullptr);
    // The step is a button plus a gap, 40 + 6 = 46, from an origin of 5, so button 106 starts at 5
    // + 6 * 46 = 281.
    EXPECT_EQ(bar->Button(100 + i)->geometry(), QRect(5 + i * 46, 5, 40, 20)) << i;
    EXPECT_TRUE(bar->Button(100 + i)->hasFaces()) << i;
    EXPECT_EQ(bar->Button(100 + i)->text(), QString(kActionTexts[i]));
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(options.Button(150 + i)->geometry(), QRect(5, 5 + i * 36, 30, 30)) << i;
    EXPECT_TRUE(options.Button(150 + i)->hasFaces()) << i;
  }
  // One past the last number and one before the first: both give null.
  EXPECT_EQ(bar->Button(107), nullptr);
  EXPECT_EQ(bar->Button(99), nullptr);
}

TEST_F(ButtonBarTest, AClickIsPostedToTheParentAndSelectsOnlyWithFlagFour) {
  ButtonBar* plain = actions(1, 103);
  QTest::mouseClick(plain->Button(105), Qt::LeftButton);
  EXPECT_TRUE(commands.empty());  // posted, not sent
  QCoreApplication::processEvents();
  EXPECT_EQ(commands, std::vector<int>{105});
  // With flags 1 the click is reported but the selection stays where the constructor put it.
  EXPECT_EQ(plain->SelectedButton(), 103);

  ButtonBar* selecting = actions(ButtonBar::kSelectClicked, 0);
  QTest::mouseClick(selecting->Button(101), Qt::LeftButton);
  // The selection changes during the click itself, while the command still waits in the event
  // queue.
  EXPECT_EQ(selecting->SelectedButton(), 101);
  QCoreApplication::processEvents();
  // The 105 is left from the first bar, since both bars report to the same vector.
  EXPECT_EQ(commands, (std::vector<int>{105, 101}));
}

TEST_F(ButtonBarTest, SetButtonTextFindsTheButtonById) {
  ButtonBar options(&parent, "Options", ButtonBar::kVertical, 150, kOptionTexts, 30, 30, 6, 0, {});
  EXPECT_EQ(options.SetButtonText(150, "1x"), 1);
  EXPECT_EQ(options.Button(150)->text(), QString("1x"));
  // The four texts have the numbers 150 to 153, so 154 finds no button and the answer is 0 instead
  // of 1.
  EXPECT_EQ(options.SetButtonText(154, "x"), 0);
}

TEST_F(ButtonBarTest, TheSelectedButtonHasASunkenFrameAroundIt) {
  ButtonBar* bar = actions(1, 103);
  bar->Button(103)->hide();  // leaves the frame itself in view
  const QImage selected = bar->grab().toImage();
  // Button 103 is at (143, 5) 40 x 20; its frame runs from (140, 2) to (185, 27).
  EXPECT_EQ(selected.pixelColor(140, 15), platform::kLightGray);
  // Inside a light grey outer ring the frame is dark on the left and top and white on the right
  // and bottom, which makes it look sunken.
  EXPECT_EQ(selected.pixelColor(141, 15), platform::kDarkGray);
  EXPECT_EQ(selected.pixelColor(160, 3), platform::kDarkGray);
  EXPECT_EQ(selected.pixelColor(184, 15), platform::kWhite);
  EXPECT_EQ(selected.pixelColor(160, 26), platform::kWhite);
  EXPECT_EQ(selected.pixelColor(160, 2), platform::kLightGray);

  // No button has the number 0, so this clears the selection, and the places of the frame show the
  // bar's grey again.
  bar->SelectButton(0);
  const QImage none = bar->grab().toImage();
  EXPECT_EQ(none.pixelColor(141, 15), platform::kLightGray);
  EXPECT_EQ(none.pixelColor(184, 15), platform::kLightGray);
}

}  // namespace
