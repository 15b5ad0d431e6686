/*
 * Checks three colour table functions by value: the sixteen standard colours, the search for the
 * entry nearest to a colour, and the default palette of 193 entries. All of it runs in memory,
 * with no fixture and no files. The standard colours are compared with a rule computed here, the
 * other two with tables of values worked out beforehand.
 */
#include "orviko/frames/colourtable.h"

#include <gtest/gtest.h>

#include "orviko/frames/tests/dibfixture.h"

namespace {

using framestest::Colour;

TEST(StandardColours, FollowTheFourLoopRuleWithLightGreyInTheSecondBlackSlot) {
  int i = 0;
  for (int red = 0; red < 2; ++red)
    for (int green = 0; green < 2; ++green)
      for (int blue = 0; blue < 2; ++blue)
        for (int half = 0; half < 2; ++half, ++i) {
          // The slot is 8 * red + 4 * green + 2 * blue + half, so slot 8 is 255,0,0 and slot 9 is
          // 128,0,0.
          const BYTE on = half ? 128 : 255;
          RGBQUAD expected = Colour(red ? on : 0, green ? on : 0, blue ? on : 0);
          if (!red && !green && !blue && half) expected = Colour(192, 192, 192);
          const RGBQUAD& c = kStandardColours[i];
          EXPECT_EQ(c.rgbRed, expected.rgbRed) << i;
          EXPECT_EQ(c.rgbGreen, expected.rgbGreen) << i;
          EXPECT_EQ(c.rgbBlue, expected.rgbBlue) << i;
        }
}

TEST(NearestColour, PicksTheSmallestSquaredDistanceAndTheLowerIndexOnTies) {
  const std::vector<RGBQUAD> table{Colour(0, 0, 0), Colour(10, 0, 0), Colour(0, 10, 0),
                                   Colour(10, 0, 0), Colour(200, 200, 200)};
  struct Case {
    BYTE red, green, blue;
    int expected;
  } cases[] = {
      {0, 0, 0, 0},        // exact match
      {10, 0, 0, 1},       // exact match found before its twin at 3
      {5, 5, 0, 0},        // 50 from entries 0, 1 and 2: the lowest wins
      {9, 1, 0, 1},        // 2 from entry 1 against 82 from entry 0
      {255, 255, 255, 4},  // far from all, nearest the light one
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestColour(table.data(), static_cast<int>(table.size()), c.red, c.green, c.blue),
              c.expected)
        << int(c.red) << "," << int(c.green) << "," << int(c.blue);
  // With no entries the result is still 0, so a caller has to know that its table is not empty
  // before it uses the index.
  EXPECT_EQ(NearestColour(table.data(), 0, 9, 9, 9), 0);
}

TEST(DefaultPalette, IsAGreyRampAColourCubeAndTheStandardColours) {
  LogPalette palette;
  // Filled with other values and flags 0 first, so that an entry the builder skips fails the check
  // of flags at the end.
  palette.entries.fill({1, 2, 3, 0});
  BuildDefaultPalette(palette);
  ASSERT_EQ(palette.count, 193);
  EXPECT_EQ(palette.version, 0x300);
  // 52 greys in steps of 5, 125 cube colours and 16 standard colours make 193. A cube entry is 52
  // + 25r + 5g + b with each level from 0 to 4 meaning 51 to 255: index 77 is r = 1, thus
  // 102,51,51.
  struct Case {
    int index;
    BYTE red, green, blue;
  } cases[] = {
      {0, 0, 0, 0},      {1, 5, 5, 5},         {51, 255, 255, 255},  // grey ramp
      {52, 51, 51, 51},  {53, 51, 51, 102},    {57, 51, 102, 51},    // blue fastest
      {77, 102, 51, 51}, {176, 255, 255, 255},                       // red slowest
      {177, 0, 0, 0},    {178, 192, 192, 192}, {192, 128, 128, 128},
  };
  for (const Case& c : cases) {
    const PaletteEntry& e = palette.entries[c.index];
    EXPECT_EQ(e.red, c.red) << c.index;
    EXPECT_EQ(e.green, c.green) << c.index;
    EXPECT_EQ(e.blue, c.blue) << c.index;
  }
  for (int i = 0; i < palette.count; ++i) EXPECT_EQ(palette.entries[i].flags, PC_RESERVED) << i;
}

}  // namespace
