/*
 * Checks that a window's whole frame ends up on the screen, first as arithmetic and then on a real
 * widget. The table test hands ClientPositionOnScreen a position, size, margins and screen, so it
 * opens no window. The fixture tests show a small fixed-size widget, move it with the placement
 * functions and compare its frameGeometry with the primary screen's available area.
 */
#include "platform/gui/windowplacement.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "testsupport/qtapplication.h"

namespace platform {
namespace {

// A frame as a window manager draws it: one pixel around, a title bar of 20 above.
constexpr QMargins kFrame{1, 20, 1, 1};
// With kFrame this is 390 by 385, so on a 1280 by 1024 screen the client area starts at most at
// 1280 - 1 - 388 = 891 and 1024 - 1 - 364 = 659.
constexpr QSize kWindow{388, 364};

struct PlacementCase {
  const char* what;
  QPoint wanted;
  QSize size;
  QRect screen;
  QPoint placed;
};

TEST(ClientPositionOnScreen, KeepsTheFrameOnTheScreenAndTheClientAreaWhereItFits) {
  const QRect screen(0, 0, 1280, 1024);
  const QRect belowPanel(0, 30, 1280, 994);
  const PlacementCase cases[] = {
      {"inside: unchanged", {100, 100}, kWindow, screen, {100, 100}},
      {"the start position 5,5: the title bar comes down onto the screen", {5, 5}, kWindow, screen, {5, 20}},
      {"above a panel at the top", {5, 5}, kWindow, belowPanel, {5, 50}},
      {"left of the screen", {-50, 300}, kWindow, screen, {1, 300}},
      {"past the right edge: the frame's right edge at the screen's", {1200, 300}, kWindow, screen, {891, 300}},
      {"past the bottom edge", {300, 900}, kWindow, screen, {300, 659}},
      {"in the bottom right corner", {1279, 1023}, kWindow, screen, {891, 659}},
      {"larger than the screen: the title bar and left edge stay", {100, 100}, {1400, 1100}, screen, {1, 20}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint placed = ClientPositionOnScreen(c.wanted, c.size, kFrame, c.screen);
    EXPECT_EQ(placed, c.placed);
    const QRect frame = QRect(placed, c.size).marginsAdded(kFrame);
    // The 1400 by 1100 case cannot fit, so only its position is checked: 1, 20 puts the frame's
    // top left at 0, 0.
    if (c.size.width() <= c.screen.width() && c.size.height() <= c.screen.height()) {
      EXPECT_TRUE(c.screen.contains(frame)) << "the whole frame on the screen";
    }
  }
}

class WindowPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { window.setFixedSize(200, 100); }

  // Members are built in this order: the application must exist before the widget and before the
  // screen is asked for.
  QApplication& app = testsupport::GuiApplication();
  QWidget window;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
};

// The offscreen platform frames its windows too (two pixels around).
TEST_F(WindowPlacementTest, AWindowAskedForPastTheEdgesIsShownWithItsFrameOnTheScreen) {
  PlaceWindow(&window, screen.bottomRight() + QPoint(50, 50));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.frameGeometry().bottomRight(), screen.bottomRight());
  EXPECT_EQ(FrameRect(&window), window.frameGeometry());

  PlaceWindowFrame(&window, screen.topLeft() - QPoint(30, 40));
  EXPECT_EQ(window.frameGeometry().topLeft(), screen.topLeft());
  PlaceWindowFrame(&window, screen.topLeft() + QPoint(30, 40));
  EXPECT_EQ(window.frameGeometry().topLeft(), screen.topLeft() + QPoint(30, 40));
}

TEST_F(WindowPlacementTest, AGrownWindowIsMovedBackOnlyAsFarAsItMust) {
  // At 200 wide the last client column is right - 51; grown to 300 it would be right + 49, so only
  // a move to the left is needed.
  PlaceWindow(&window, QPoint(screen.right() - 250, 10));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  window.setFixedSize(300, 100);
  KeepFrameOnScreen(&window);
  EXPECT_EQ(window.frameGeometry().right(), screen.right());
  EXPECT_EQ(window.geometry().top(), 10);
}

}  // namespace
}  // namespace platform
