#include "orviko/dialogs/seconddisplay.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "orviko/dialogs/picturesource.h"
#include "orviko/dialogs/seconddisplaypicture.h"
#include "orviko/widgets/textbar.h"
#include "testsupport/qtapplication.h"

namespace {

// Paints its window green and remembers which window it painted.
class GreenPicture : public PictureSource {
 public:
  void DrawInto(QPainter& painter, const QWidget* window) override {
    painted = window;
    painter.fillRect(window->rect(), Qt::green);
  }
  const QWidget* painted{nullptr};
};

TEST(SecondDisplayWindow, HoldsThePictureWithTheCaptionLineBelowIt) {
  testsupport::GuiApplication();
  struct Case {
    QSize picture, client;
    QRect textBar;
  } cases[] = {
      {{256, 256}, {276, 309}, {10, 276, 256, 23}},
      {{100, 100}, {120, 153}, {10, 120, 100, 23}},
      {{640, 480}, {660, 533}, {10, 500, 640, 23}},
  };
  for (const Case& c : cases) {
    GreenPicture source;
    SecondDisplayWindow window(nullptr, source, "Pilvikko - Animaatio", c.picture);
    EXPECT_EQ(window.size(), c.client);
    EXPECT_EQ(window.Picture()->geometry(), QRect(QPoint(10, 10), c.picture));
    EXPECT_EQ(window.TextBar()->geometry(), c.textBar);
    EXPECT_EQ(window.windowTitle(), QString("Pilvikko - Animaatio"));
    EXPECT_STREQ(window.TextBar()->Text(), "");
    EXPECT_EQ(window.Picture()->objectName(), QString("ZEFSecondaryDisplay"));
  }
}

TEST(SecondDisplayWindow, ThePictureIsDrawnByItsSourceInsideTwoFrames) {
  testsupport::GuiApplication();
  GreenPicture source;
  SecondDisplayWindow window(nullptr, source, "Pilvikko - Animaatio", {64, 48});
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(source.painted, window.Picture());
  EXPECT_EQ(shown.pixelColor(10 + 32, 10 + 24), QColor(Qt::green));
  // The raised frame's outer ring is light grey, its inner ring white on the top and left;
  // the sunken frame 6 pixels inside begins light grey, then dark grey on the top and left.
  EXPECT_EQ(shown.pixelColor(0, 20), QColor(192, 192, 192));
  EXPECT_EQ(shown.pixelColor(2, 20), QColor(255, 255, 255));
  EXPECT_EQ(shown.pixelColor(window.width() - 3, 20), QColor(128, 128, 128));
  EXPECT_EQ(shown.pixelColor(6, 20), QColor(192, 192, 192));
  EXPECT_EQ(shown.pixelColor(8, 20), QColor(128, 128, 128));
  EXPECT_EQ(shown.pixelColor(20, window.height() - 1 - 39 - 2), QColor(255, 255, 255));
}

}  // namespace
