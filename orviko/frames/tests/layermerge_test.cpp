#include "orviko/frames/layermerge.h"

#include <gtest/gtest.h>

#include "orviko/frames/colourtable.h"
#include "orviko/frames/tests/dibfixture.h"

namespace {

void MergeBackground(const DibView& image, const DibView& background, RGBQUAD key) {
  LayerMapping mapping;
  mapping.Prepare(background, image, key);
  MergeBackground(image, mapping, key);
}

void MergeOverlay(const DibView& image, const DibView& overlay, RGBQUAD key) {
  LayerMapping mapping;
  mapping.Prepare(overlay, image, key);
  MergeOverlay(image, mapping);
}

using framestest::Colour;
using framestest::DistinctColours;
using framestest::TestDib;

const RGBQUAD kWhite = Colour(255, 255, 255);
const RGBQUAD kBlack = Colour(0, 0, 0);

TEST(AddStandardColours, FillsUpTo255ButLeavesFullerTablesAlone) {
  struct Case {
    int colours;
    DWORD expectedUsed;
  } cases[] = {{2, 18}, {128, 144}, {239, 255}, {240, 240}, {256, 256}};
  for (const Case& c : cases) {
    TestDib dib(4, 4, DistinctColours(c.colours), [](int, int) { return BYTE{0}; });
    dib.View().header->biClrImportant = 7;
    AddStandardColours(dib.View());
    const BITMAPINFOHEADER& header = *dib.View().header;
    EXPECT_EQ(header.biClrUsed, c.expectedUsed) << c.colours;
    EXPECT_EQ(header.biClrImportant, c.colours <= 239 ? c.expectedUsed : 7u) << c.colours;
    if (c.colours <= 239) {
      const RGBQUAD& grey = dib.View().colours[c.colours + 1];
      EXPECT_EQ(grey.rgbRed, 192);
      EXPECT_EQ(grey.rgbBlue, 192);
      EXPECT_EQ(dib.View().colours[c.colours + 15].rgbRed, 128);
    }
  }
}

// A frame whose left half is the key colour (index 0) and right half a colour of its own
// (index 1), under a map in three colours of which only red is also in the frame.
TEST(LayerMerge, BackgroundShowsThroughTheKeyColourInTheFramesNearestColours) {
  for (RGBQUAD key : {kWhite, kBlack}) {
    TestDib frame(4, 2, {key, Colour(0, 0, 200), Colour(250, 0, 0), Colour(0, 100, 0)},
                  [](int x, int) { return BYTE(x < 2 ? 0 : 1); });
    // Layer colours: red (in the frame), dark green (nearest the frame's green 0,100,0),
    // and the key colour (which maps to the frame's key entry).
    TestDib background(4, 2, {Colour(250, 0, 0), Colour(0, 90, 0), key},
                       [](int x, int y) { return BYTE((x + y) % 3); });
    MergeBackground(frame.View(), background.View(), key);
    const BYTE expected[2][4] = {{2, 3, 1, 1}, {3, 0, 1, 1}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(frame.At(x, y), expected[y][x]) << x << "," << y << " key " << int(key.rgbRed);
  }
}

TEST(LayerMerge, OverlayCoversEverythingButItsOwnKeyPixels) {
  for (RGBQUAD key : {kWhite, kBlack}) {
    TestDib frame(3, 1, {Colour(1, 2, 3), Colour(250, 250, 0), key},
                  [](int x, int) { return BYTE(x == 0 ? 0 : 2); });
    TestDib overlay(3, 1, {key, Colour(255, 255, 0)},
                    [](int x, int) { return BYTE(x == 1 ? 1 : 0); });
    MergeOverlay(frame.View(), overlay.View(), key);
    EXPECT_EQ(frame.At(0, 0), 0);  // under the overlay's key colour: kept
    EXPECT_EQ(frame.At(1, 0), 1);  // yellow laid over, as the frame's nearest yellow
    EXPECT_EQ(frame.At(2, 0), 2);  // the frame's own key pixel stays under a key pixel
  }
}

TEST(LayerMerge, NearestColourTiesGoToTheLowerFrameIndex) {
  // (5, 0, 0) is 25 away from both (0, 0, 0) at index 1 and (10, 0, 0) at index 2.
  TestDib frame(1, 1, {kWhite, Colour(0, 0, 0), Colour(10, 0, 0)},
                [](int, int) { return BYTE{0}; });
  TestDib background(1, 1, {Colour(5, 0, 0)}, [](int, int) { return BYTE{0}; });
  MergeBackground(frame.View(), background.View(), kWhite);
  EXPECT_EQ(frame.At(0, 0), 1);
}

TEST(LayerMerge, ALayerOfAnotherSizeIsMergedWhereBothPicturesAreTopLeftAligned) {
  const auto frameColours = std::vector<RGBQUAD>{kWhite, Colour(9, 9, 9), Colour(200, 0, 0)};
  TestDib frame(5, 3, frameColours, [](int, int) { return BYTE{0}; });
  TestDib smallMap(2, 2, {Colour(200, 0, 0)}, [](int, int) { return BYTE{0}; });
  MergeBackground(frame.View(), smallMap.View(), kWhite);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(frame.At(x, y), (x < 2 && y < 2) ? 2 : 0) << x << "," << y;

  TestDib small(2, 2, frameColours, [](int, int) { return BYTE{0}; });
  TestDib bigOverlay(7, 9, {Colour(9, 9, 9)}, [](int, int) { return BYTE{0}; });
  MergeOverlay(small.View(), bigOverlay.View(), kWhite);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(small.At(x, y), 1);
}

// The merges work sixteen pixels at a time with a tail pixel by pixel, and test the key by
// comparison for up to eight key-coloured entries, by table beyond: each way gives the
// per-pixel rule.
TEST(LayerMerge, EveryRowWidthAndKeyCountFollowsThePerPixelRule) {
  struct Case {
    int width;
    int keyEntries;
  } cases[] = {{1, 1}, {15, 1}, {16, 2}, {17, 3}, {33, 8}, {47, 9}, {640, 12}, {100, 0}};
  for (const Case& c : cases) {
    std::vector<RGBQUAD> colours = DistinctColours(40);
    for (int k = 0; k < c.keyEntries; ++k) colours[3 * k] = kWhite;
    auto framePixel = [](int x, int y) { return BYTE((x * 5 + y * 3) % 40); };
    TestDib frame(c.width, 3, colours, framePixel);
    const std::vector<RGBQUAD> mapColours{Colour(200, 10, 10), Colour(10, 200, 10),
                                          Colour(8, 4, 7)};
    auto mapPixel = [](int x, int y) { return BYTE((x + y) % 3); };
    TestDib background(c.width, 3, mapColours, mapPixel);
    const std::vector<RGBQUAD> overColours{kWhite, Colour(0, 0, 250)};
    auto overPixel = [](int x, int y) { return BYTE((x * y) % 7 == 1); };
    TestDib overlay(c.width, 3, overColours, overPixel);

    LayerMapping under, over;
    under.Prepare(background.View(), frame.View(), kWhite);
    MergeBackground(frame.View(), under, kWhite);
    over.Prepare(overlay.View(), frame.View(), kWhite);
    MergeOverlay(frame.View(), over);

    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.width; ++x) {
        int expected = framePixel(x, y);
        const RGBQUAD& own = colours[expected];
        if (own.rgbRed == 255 && own.rgbGreen == 255 && own.rgbBlue == 255) {
          const RGBQUAD& m = mapColours[mapPixel(x, y)];
          expected = NearestColour(colours.data(), 40, m.rgbRed, m.rgbGreen, m.rgbBlue);
        }
        if (overPixel(x, y) == 1) expected = NearestColour(colours.data(), 40, 0, 0, 250);
        ASSERT_EQ(frame.At(x, y), expected)
            << "width " << c.width << " keys " << c.keyEntries << " at " << x << "," << y;
      }
  }
}

TEST(LayerMerge, AMappingIsMadeAgainForAFrameWithOtherColours) {
  const std::vector<RGBQUAD> mapColours{Colour(200, 0, 0)};
  TestDib background(4, 1, mapColours, [](int, int) { return BYTE{0}; });
  LayerMapping mapping;
  TestDib first(4, 1, {kWhite, Colour(200, 0, 0), Colour(0, 0, 9)},
                [](int, int) { return BYTE{0}; });
  mapping.Prepare(background.View(), first.View(), kWhite);
  MergeBackground(first.View(), mapping, kWhite);
  EXPECT_EQ(first.At(3, 0), 1);
  // The same red sits at another index in the next frame's table.
  TestDib second(4, 1, {kWhite, Colour(0, 0, 9), Colour(200, 0, 0)},
                 [](int, int) { return BYTE{0}; });
  mapping.Prepare(background.View(), second.View(), kWhite);
  MergeBackground(second.View(), mapping, kWhite);
  EXPECT_EQ(second.At(3, 0), 2);
}

// One mapping serves frame after frame: frames whose tables differ (the colours in another
// order) get the layer translated anew, whether the layer has few colours (translated by
// comparison) or many (by table), and a frame whose table maps the layer alike keeps it.
TEST(LayerMerge, AMappingFollowsEveryFrameTableInTurn) {
  for (int layerColours : {5, 12}) {
    std::vector<RGBQUAD> mapColours;
    for (int k = 0; k < layerColours; ++k) mapColours.push_back(Colour(BYTE(20 * k + 5), BYTE(200 - 10 * k), 30));
    auto mapPixel = [layerColours](int x, int y) { return BYTE((x * 7 + y) % layerColours); };
    TestDib background(37, 2, mapColours, mapPixel);
    LayerMapping mapping;
    for (int rotation : {0, 3, 3, 11}) {
      std::vector<RGBQUAD> colours(24);
      for (int k = 0; k < 24; ++k) colours[(k + rotation) % 24] = k == 0 ? kWhite : Colour(BYTE(20 * k), BYTE(205 - 9 * k), 30);
      const BYTE white = BYTE(rotation % 24);
      TestDib frame(37, 2, colours, [white](int x, int) { return x % 2 ? white : BYTE((white + 1) % 24); });
      mapping.Prepare(background.View(), frame.View(), kWhite);
      MergeBackground(frame.View(), mapping, kWhite);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 37; ++x) {
          const RGBQUAD& m = mapColours[mapPixel(x, y)];
          const int expected = x % 2 ? NearestColour(colours.data(), 24, m.rgbRed, m.rgbGreen, m.rgbBlue) : (white + 1) % 24;
          ASSERT_EQ(frame.At(x, y), expected) << layerColours << " colours, rotation " << rotation << " at " << x;
        }
    }
  }
}

}  // namespace
