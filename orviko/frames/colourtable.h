// Colours shared by the frames and the animation window: the sixteen standard colours every
// frame gets behind its own, the nearest-colour search of the layer merges, and the logical
// palette record with the default palette used when a frame's colours do not fit.
#pragma once

#include <array>

#include "readers/imagereader.h"

// The standard colours in their order (red, green, blue). Four nested loops over red, green
// and blue on and half intensity (innermost) give them; the all-off, half-intensity slot,
// which would be a second black, holds light grey.
constexpr RGBQUAD MakeRgbQuad(BYTE red, BYTE green, BYTE blue) {
  return RGBQUAD{blue, green, red, 0};
}

// clang-format off
inline constexpr std::array<RGBQUAD, 16> kStandardColours{
    MakeRgbQuad(0, 0, 0),       MakeRgbQuad(192, 192, 192),
    MakeRgbQuad(0, 0, 255),     MakeRgbQuad(0, 0, 128),
    MakeRgbQuad(0, 255, 0),     MakeRgbQuad(0, 128, 0),
    MakeRgbQuad(0, 255, 255),   MakeRgbQuad(0, 128, 128),
    MakeRgbQuad(255, 0, 0),     MakeRgbQuad(128, 0, 0),
    MakeRgbQuad(255, 0, 255),   MakeRgbQuad(128, 0, 128),
    MakeRgbQuad(255, 255, 0),   MakeRgbQuad(128, 128, 0),
    MakeRgbQuad(255, 255, 255), MakeRgbQuad(128, 128, 128),
};
// clang-format on

// The index of the colour table entry closest to (red, green, blue) by the sum of squared
// differences; the lower index wins a tie and the search stops at an exact match. 0 for an
// empty table.
int NearestColour(const RGBQUAD* table, int count, BYTE red, BYTE green, BYTE blue);

inline constexpr BYTE PC_RESERVED = 1;

struct PaletteEntry {
  BYTE red{0};
  BYTE green{0};
  BYTE blue{0};
  BYTE flags{0};
};

struct LogPalette {
  WORD version{0x300};
  WORD count{0};
  std::array<PaletteEntry, 256> entries{};
};

// 193 entries: a grey ramp of 52 steps, a 5 x 5 x 5 colour cube (red slowest) and the
// standard colours. Every entry is flagged PC_RESERVED, as the frames' palettes are.
void BuildDefaultPalette(LogPalette& palette);
