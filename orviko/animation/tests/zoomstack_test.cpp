/*
 * Checks the stack of zoomed views over a picture: each zoom in pushes a view of half the size
 * around a point, and each zoom out returns to the one before. Reset comes first in every test,
 * since the views are worked out from the picture's size.
 */
#include "orviko/animation/zoomstack.h"

#include <gtest/gtest.h>

namespace {

struct ZoomCase {
  const char* name;
  int width, height;
  std::vector<std::pair<int, int>> clicks;  // picture points zoomed in on, in order
  // Sizes and offsets are halved rounding down: a third zoom at (200, 150) is 75 / 2 = 37 rows
  // high and starts at 150 - 18 = 132. A view is kept inside the picture, not inside the previous
  // view, so the second click may start at 50, left of 100.
  PixelRect expected;
  int expectedLevel;
};

TEST(ZoomStack, ZoomsInOnHalfTheVisibleSizeKeptInsideThePicture) {
  const ZoomCase cases[] = {
      {"whole picture", 400, 300, {}, {0, 0, 399, 299}, 0},
      {"centre click", 400, 300, {{200, 150}}, {100, 75, 299, 224}, 1},
      // The second click at window (0, 0) of the 2x view is picture point (100, 75).
      {"second click", 400, 300, {{200, 150}, {100, 75}}, {50, 38, 149, 112}, 2},
      {"near the right edge", 400, 300, {{390, 150}}, {200, 75, 399, 224}, 1},
      {"near the top-left corner", 400, 300, {{3, 2}}, {0, 0, 199, 149}, 1},
      {"beyond the picture", 400, 300, {{5000, 5000}}, {200, 150, 399, 299}, 1},
      {"negative stored point", 400, 300, {{-70, -9}}, {0, 0, 199, 149}, 1},
      {"full zoom", 400, 300, {{200, 150}, {200, 150}, {200, 150}}, {175, 132, 224, 168}, 3},
  };
  for (const ZoomCase& c : cases) {
    ZoomStack zoom;
    zoom.Reset(c.width, c.height);
    for (auto [x, y] : c.clicks) EXPECT_TRUE(zoom.ZoomIn(x, y)) << c.name;
    EXPECT_EQ(zoom.Top(), c.expected) << c.name;
    EXPECT_EQ(zoom.Level(), c.expectedLevel) << c.name;
    EXPECT_EQ(zoom.Factor(), 1 << c.expectedLevel) << c.name;
  }
}

TEST(ZoomStack, AFourthZoomIsRefusedAndLeavesTheViewAsItWas) {
  ZoomStack zoom;
  zoom.Reset(400, 300);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(zoom.ZoomIn(10, 10));
  const PixelRect before = zoom.Top();
  EXPECT_FALSE(zoom.ZoomIn(300, 200));
  EXPECT_EQ(zoom.Top(), before);
  EXPECT_EQ(zoom.Factor(), 8);
}

TEST(ZoomStack, ZoomingOutPopsOneLevelAndStopsAtTheWholePicture) {
  ZoomStack zoom;
  zoom.Reset(400, 300);
  EXPECT_FALSE(zoom.ZoomOut());
  // The centre is the halved sum of the inclusive edges, (0 + 399) / 2 = 199, so it is one less
  // than the clicked 200.
  EXPECT_EQ(zoom.CentreX(), 199);
  EXPECT_EQ(zoom.CentreY(), 149);
  zoom.ZoomIn(200, 150);
  zoom.ZoomIn(390, 290);
  EXPECT_TRUE(zoom.ZoomOut());
  EXPECT_EQ(zoom.Top(), (PixelRect{100, 75, 299, 224}));
  EXPECT_EQ(zoom.CentreX(), 199);
  EXPECT_EQ(zoom.CentreY(), 149);
}

TEST(ZoomStack, AStoredFactorIsReachedByZoomingInAtTheStoredPoint) {
  // A factor between powers of two goes up to the next one, so 3 gives level 2. Anything below 2
  // leaves the whole picture, and anything above 8 stops at level 3.
  struct Case {
    int factor;
    int expectedLevel;
  } cases[] = {{-4, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {8, 3}, {16, 3}, {32767, 3}};
  for (const Case& c : cases) {
    ZoomStack zoom;
    zoom.Reset(400, 300);
    zoom.ApplyFactor(c.factor, 200, 150);
    EXPECT_EQ(zoom.Level(), c.expectedLevel) << c.factor;
  }
  // The view at a factor depends only on the last point zoomed in on.
  ZoomStack clicked, stored;
  clicked.Reset(400, 300);
  stored.Reset(400, 300);
  clicked.ZoomIn(20, 280);
  clicked.ZoomIn(120, 200);
  stored.ApplyFactor(4, 120, 200);
  EXPECT_EQ(clicked.Top(), stored.Top());
}

}  // namespace
