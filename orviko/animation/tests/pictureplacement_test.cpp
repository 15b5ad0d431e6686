/*
 * Checks where a visible part of a picture lands in a client area once enlarged and centred, and
 * whether it counts as fitting.
 */
#include "orviko/animation/pictureplacement.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacePicture, EnlargesByZoomTimesSizeAndCentresInTheClientArea) {
  struct Case {
    const char* name;
    PixelRect visible;
    int factor, scale;
    // Rectangles include their last pixel, so 175 to 224 is 50 wide. At 8 * 2 that fills 800,
    // while 37 rows give 592 and leave (600 - 592) / 2 = 4 above. One pixel short, -1 / 2 must
    // give 0, not -1.
    QSize client;
    PixelRect expected;
    bool fits;
  } cases[] = {
      {"size 2 fills 800 x 600", {0, 0, 399, 299}, 1, 2, {800, 600}, {0, 0, 799, 599}, true},
      {"centred in a larger window", {0, 0, 399, 299}, 1, 1, {500, 310}, {50, 5, 449, 304}, true},
      {"zoom 2 of a 400 x 300 picture",
       {100, 75, 299, 224},
       2,
       1,
       {400, 300},
       {0, 0, 399, 299},
       true},
      {"zoom 8 size 2", {175, 132, 224, 168}, 8, 2, {800, 600}, {0, 4, 799, 595}, true},
      {"one pixel short is still drawn",
       {0, 0, 399, 299},
       1,
       1,
       {399, 299},
       {0, 0, 399, 299},
       true},
      {"window too small", {0, 0, 399, 299}, 1, 2, {400, 300}, {-200, -150, 599, 449}, false},
  };
  for (const auto& c : cases) {
    const PicturePlacement placement = PlacePicture(c.visible, c.factor, c.scale, c.client);
    EXPECT_EQ(placement.destination, c.expected) << c.name;
    EXPECT_EQ(placement.fits, c.fits) << c.name;
    EXPECT_EQ(placement.enlargement, c.factor * c.scale) << c.name;
    EXPECT_EQ(placement.source, c.visible) << c.name;
  }
}

}  // namespace
