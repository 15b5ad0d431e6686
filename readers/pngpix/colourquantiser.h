// Truecolour pixels to at most 256 colours. A picture of 256 colours or fewer keeps its colours
// exactly; a richer one gets a palette from the quantiser library and every pixel the nearest
// colour of that palette, without dithering (a dither pattern would break layer keys and
// speckle the flat areas of weather maps).
#pragma once

#include <cstddef>

#include "platform/core/wintypes.h"
#include "readers/imagereader.h"

namespace pngpix {

// Opacity below which a pixel counts as transparent and becomes white, the layer key.
inline constexpr BYTE kOpaqueFrom = 128;

struct TruecolourPicture {
  const BYTE* pixels{nullptr};  // rows top first, red, green, blue (and alpha when channels is 4)
  std::size_t width{0};
  std::size_t height{0};
  std::size_t channels{3};
};

struct IndexedPicture {
  BYTE* pixels{nullptr};  // the PackedDib's rows: bottom row first, `stride` bytes apart
  std::size_t stride{0};
  RGBQUAD* colours{nullptr};  // 256 entries
};

// The number of colours used (1 to 256), or 0 when working memory ran out.
DWORD QuantiseColours(const TruecolourPicture& in, const IndexedPicture& out);

}  // namespace pngpix
