/*
 * Checks the enlarging of a frame of colour indices into a 32-bit picture: pixel by pixel against
 * the colour table, by requests that must come back empty, and against a stretch drawn by Qt.
 * Where pixels are compared, the indices vary along both axes, so that a shifted row or column
 * shows as another colour.
 */
#include "orviko/frames/zoombuffer.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "orviko/frames/tests/dibfixture.h"

namespace {

using framestest::Colour;
using framestest::DistinctColours;
using framestest::TestDib;

TEST(ZoomBuffer, RepeatsEveryPicturePixelAsAWholeSquare) {
  const auto colours = DistinctColours(256);
  TestDib frame(40, 30, colours, [](int x, int y) { return BYTE((x * 7 + y * 13) % 256); });
  for (int n : {1, 2, 4, 8, 16}) {
    ZoomBuffer buffer(QSize(40, 30));
    ASSERT_TRUE(buffer.IsValid());
    // Edges are inclusive and the source ends at the frame's last pixel: n = 4 takes columns 30 to
    // 39 and rows 23 to 29, which fill 40 x 28.
    const PixelRect source{40 - 40 / n, 30 - 30 / n, 39, 29};
    const QRect filled = buffer.Replicate(frame.View(), source, n);
    ASSERT_EQ(filled, QRect(0, 0, source.Width() * n, source.Height() * n)) << n;
    for (int y = 0; y < filled.height(); ++y)
      for (int x = 0; x < filled.width(); ++x) {
        const RGBQUAD& c = colours[frame.At(source.left + x / n, source.top + y / n)];
        ASSERT_EQ(buffer.Image().pixel(x, y), qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue))
            << "n " << n << " at " << x << "," << y;
      }
  }
}

TEST(ZoomBuffer, RefusesWhatDoesNotFitInsteadOfWritingPastIt) {
  TestDib frame(10, 10, {Colour(1, 2, 3)}, [](int, int) { return BYTE{0}; });
  // The buffer is 20 x 20, so the last call below fills it exactly, after three refusals.
  ZoomBuffer buffer(QSize(10, 10));
  EXPECT_TRUE(buffer.Replicate(frame.View(), {0, 0, 9, 9}, 3).isEmpty());   // 30 > 20
  EXPECT_TRUE(buffer.Replicate(frame.View(), {0, 0, 10, 9}, 1).isEmpty());  // outside the frame
  EXPECT_TRUE(buffer.Replicate(frame.View(), {5, 5, 4, 9}, 1).isEmpty());   // empty source
  EXPECT_EQ(buffer.Replicate(frame.View(), {0, 0, 9, 9}, 2), QRect(0, 0, 20, 20));
}

// The picture the program makes itself is what a plain nearest-neighbour stretch by whole
// factors shows.
TEST(ZoomBuffer, MatchesANearestNeighbourStretchByWholeFactors) {
  const auto colours = DistinctColours(200);
  TestDib frame(64, 48, colours, [](int x, int y) { return BYTE((x * 31 + y * 17) % 200); });
  // 8 x 6 pixels enlarged 16 times make 128 x 96, the whole buffer.
  const PixelRect source{16, 12, 23, 17};
  ZoomBuffer buffer(QSize(64, 48));
  const QRect filled = buffer.Replicate(frame.View(), source, 16);
  QImage oneToOne(source.Width(), source.Height(), QImage::Format_RGB32);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      const RGBQUAD& c = colours[frame.At(source.left + x, source.top + y)];
      oneToOne.setPixel(x, y, qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
  QImage stretched(filled.size(), QImage::Format_RGB32);
  // Without the smooth transform hint QPainter picks the nearest pixel and blends nothing, so the
  // two images can be compared for equality.
  QPainter painter(&stretched);
  painter.drawImage(QRect(QPoint(0, 0), filled.size()), oneToOne);
  painter.end();
  EXPECT_EQ(buffer.Image().copy(filled), stretched);
}

}  // namespace
