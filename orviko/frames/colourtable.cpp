/*
 * Searches a colour table for the closest entry and fills the default palette, which is made of 52
 * greys, 125 cube colours and 16 standard colours.
 */
#include "orviko/frames/colourtable.h"

#include <cstdint>

namespace {

constexpr int kGreySteps = 52;  // 0, 5, ..., 255
// Zero is not a level, so the cube holds no colour with a part switched off.
constexpr std::array<BYTE, 5> kCubeLevels{51, 102, 153, 204, 255};

}  // namespace

int NearestColour(const RGBQUAD* table, int count, BYTE red, BYTE green, BYTE blue) {
  int best = 0;
  // The largest distance is 3 * 255 * 255 = 195075, so the sum fits and the first entry always
  // replaces this start value.
  std::int32_t bestDistance = INT32_MAX;
  for (int i = 0; i < count; ++i) {
    const std::int32_t dr = table[i].rgbRed - red;
    const std::int32_t dg = table[i].rgbGreen - green;
    const std::int32_t db = table[i].rgbBlue - blue;
    const std::int32_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

void BuildDefaultPalette(LogPalette& palette) {
  palette.version = 0x300;
  int n = 0;
  auto add = [&](BYTE red, BYTE green, BYTE blue) {
    palette.entries[n++] = {red, green, blue, PC_RESERVED};
  };
  for (int step = 0; step < kGreySteps; ++step) {
    const BYTE grey = static_cast<BYTE>(step * 5);
    add(grey, grey, grey);
  }
  for (BYTE red : kCubeLevels)
    for (BYTE green : kCubeLevels)
      for (BYTE blue : kCubeLevels) add(red, green, blue);
  for (const RGBQUAD& colour : kStandardColours)
    add(colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
  palette.count = static_cast<WORD>(n);
}
