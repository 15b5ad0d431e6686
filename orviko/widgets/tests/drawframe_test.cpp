// DrawFrame3D pixel by pixel, and the panel that uses it.
#include <optional>

#include <QImage>
#include <QPainter>

#include "orviko/widgets/drawframe.h"
#include "orviko/widgets/panel.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/bwcclook.h"

namespace {

// A colour the frame does not use, so a pixel that still has it was not drawn on.
const QColor kUntouched(1, 2, 3);

// What MoveTo/LineTo draws for one ring, with the end point of each line left out.
std::optional<QColor> expectedPixel(int x, int y, QRect rect, bool raised, int rings) {
  // The outer `rings` rectangles are light grey and the inner ones carry the colours. With rings =
  // 2, rings 0 and 1 are grey and rings 2 and 3 are coloured.
  for (int ring = 0; ring < 2 * rings; ++ring) {
    const int l = rect.left() + ring, t = rect.top() + ring;
    const int r = rect.right() - ring, b = rect.bottom() - ring;
    QColor first = platform::kLightGray, second = platform::kLightGray;
    if (ring >= rings) {
      first = raised ? platform::kWhite : platform::kDarkGray;
      second = raised ? platform::kDarkGray : platform::kWhite;
    }
    // Each line owns its start and leaves its end to the next, clockwise from the bottom left. For
    // ring 0 of (0, 0)-(100, 50) the left line has y 50 down to 1, the top x 0 to 99, the right y
    // 0 to 49 and the bottom x 100 down to 1, so each corner belongs to one line.
    if ((x == l && y > t && y <= b) || (y == t && x >= l && x < r)) return first;
    if ((x == r && y >= t && y < b) || (y == b && x > l && x <= r)) return second;
  }
  // No ring passes here: the pixel must keep the colour it had.
  return std::nullopt;
}

QImage paintFrame(QRect rect, bool raised, int rings) {
  // Larger than the rectangles drawn, so that a line running past its end is seen.
  QImage image(110, 60, QImage::Format_RGB32);
  image.fill(kUntouched);
  QPainter painter(&image);
  DrawFrame3D(painter, rect, raised, rings);
  return image;
}

TEST(DrawFrame3DTest, TwoRingsOnTheRectangleDrawFourNestedRectangles) {
  const QRect rect(QPoint(0, 0), QPoint(100, 50));  // the Windows rectangle (0, 0, 100, 50)
  for (bool raised : {true, false}) {
    const QImage image = paintFrame(rect, raised, 2);
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor want = expectedPixel(x, y, rect, raised, 2).value_or(kUntouched);
        // Every wrong pixel is counted but only the first four are reported, which keeps a
        // misplaced frame from flooding the output.
        if (image.pixelColor(x, y) != want && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " raised " << raised;
      }
    }
    EXPECT_EQ(wrong, 0);
    // The lines lie on x = 0 ... 3 and 97 ... 100, y = 0 ... 3 and 47 ... 50.
    EXPECT_EQ(image.pixelColor(3, 25), raised ? platform::kWhite : platform::kDarkGray);
    EXPECT_EQ(image.pixelColor(100, 25), platform::kLightGray);
    EXPECT_EQ(image.pixelColor(97, 25), raised ? platform::kDarkGray : platform::kWhite);
    EXPECT_EQ(image.pixelColor(50, 47), raised ? platform::kDarkGray : platform::kWhite);
    // The first and last pixels inside the innermost ring, then one just outside the rectangle;
    // none may be touched.
    EXPECT_EQ(image.pixelColor(4, 4), kUntouched);
    EXPECT_EQ(image.pixelColor(96, 46), kUntouched);
    EXPECT_EQ(image.pixelColor(101, 51), kUntouched);
  }
}

TEST(DrawFrame3DTest, CornersBelongToTheLineThatStartsThere) {
  // With one ring, ring 0 is grey on 10 and 20, and the coloured ring 1 lies on 11 and 19. The
  // corners checked are therefore those of ring 1.
  const QImage image = paintFrame(QRect(QPoint(10, 10), QPoint(20, 20)), true, 1);
  EXPECT_EQ(image.pixelColor(11, 11), platform::kWhite);     // top left
  EXPECT_EQ(image.pixelColor(11, 19), platform::kWhite);     // bottom left: the left line's start
  EXPECT_EQ(image.pixelColor(19, 11), platform::kDarkGray);  // top right: the right line's start
  EXPECT_EQ(image.pixelColor(19, 19), platform::kDarkGray);
}

class PanelTest : public widgetstest::WidgetsTest {};

TEST_F(PanelTest, PaintsASunkenRingInsideItsClientAreaLessTheLastColumnAndRow) {
  QWidget parent;
  Panel panel(&parent, "TB", 5, 6, 40, 20);
  EXPECT_EQ(panel.geometry(), QRect(5, 6, 40, 20));
  // The parent is never shown, so isVisible() would be false; isVisibleTo() tells that the panel
  // showed itself.
  EXPECT_TRUE(panel.isVisibleTo(&parent));
  const QImage image = panel.grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), platform::kLightGray);
  // Dark on the left and top, white on the right and bottom. The coloured ring of the 40 x 20
  // panel lies on x = 1 and 38, y = 1 and 18.
  EXPECT_EQ(image.pixelColor(1, 10), platform::kDarkGray);
  EXPECT_EQ(image.pixelColor(20, 1), platform::kDarkGray);
  EXPECT_EQ(image.pixelColor(38, 10), platform::kWhite);
  EXPECT_EQ(image.pixelColor(20, 18), platform::kWhite);
  EXPECT_EQ(image.pixelColor(38, 18), platform::kWhite);
  EXPECT_EQ(image.pixelColor(39, 19), platform::kLightGray);  // the background, outside the rings
  EXPECT_EQ(image.pixelColor(20, 10), platform::kLightGray);
}

}  // namespace
