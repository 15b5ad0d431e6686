// Truecolour pixels to at most 256 colours. A picture of 256 colours or fewer keeps its colours
// exactly; a richer one gets a palette from the quantiser library and every pixel the nearest
// colour of that palette, without dithering (a dither pattern would break layer keys and
// speckle the flat areas of weather maps).
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/wintypes.h"
#include "readers/imagereader.h"

namespace pngpix {

// Opacity below which a pixel counts as transparent and becomes white, the layer key.
inline constexpr BYTE kOpaqueFrom = 128;

struct IndexedPicture {
  BYTE* pixels{nullptr};  // the PackedDib's rows: bottom row first, `stride` bytes apart
  std::size_t stride{0};
  RGBQUAD* colours{nullptr};  // 256 entries
};

// Takes the picture row by row as it is decoded, so that no copy of the whole picture in
// truecolour is needed: each row is reduced to colour keys at once.
class ColourQuantiser {
 public:
  // `channels` is 3 (red, green, blue) or 4 (and alpha).
  ColourQuantiser(std::size_t width, std::size_t height, std::size_t channels, const IndexedPicture& out);
  ~ColourQuantiser();
  ColourQuantiser(const ColourQuantiser&) = delete;
  ColourQuantiser& operator=(const ColourQuantiser&) = delete;

  // The next row, top row first. False when working memory ran out.
  bool AddRow(const BYTE* pixels);
  // After the last row: writes the colours and every pixel's index; the number of colours used
  // (1 to 256), or 0 when working memory ran out.
  DWORD Finish();

 private:
  class KeyedRows;
  std::unique_ptr<KeyedRows> rows_;
};

}  // namespace pngpix
