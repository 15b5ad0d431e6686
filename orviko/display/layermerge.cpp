#include "display/layermerge.h"

#include <algorithm>
#include <array>

#include "display/colourtable.h"

namespace {

constexpr DWORD kMostColoursWithRoom = 239;

using ColourMap = std::array<BYTE, packed_dib::kColourEntries>;
using KeyFlags = std::array<bool, packed_dib::kColourEntries>;

// Every layer colour mapped once to the image's nearest colour, so no pixel needs a search.
// Indexes beyond the layer's colour count read its zero entries, as a damaged layer may use
// them.
ColourMap MapColours(const DibView& layer, const DibView& image) {
  ColourMap map{};
  for (std::size_t k = 0; k < map.size(); ++k) {
    const RGBQUAD& c = layer.colours[k];
    map[k] = static_cast<BYTE>(
        NearestColour(image.colours, image.ColourCount(), c.rgbRed, c.rgbGreen, c.rgbBlue));
  }
  return map;
}

KeyFlags KeyColoured(const DibView& dib, RGBQUAD key) {
  KeyFlags flags{};
  for (std::size_t k = 0; k < flags.size(); ++k) {
    const RGBQUAD& c = dib.colours[k];
    flags[k] = c.rgbRed == key.rgbRed && c.rgbGreen == key.rgbGreen && c.rgbBlue == key.rgbBlue;
  }
  return flags;
}

// Walks the part both pictures cover, aligned at their top-left corners, handing each image
// pixel and the layer pixel at the same place to `merge`.
template <typename Merge>
void ForEachCommonPixel(const DibView& image, const DibView& layer, Merge merge) {
  const int width = std::min(image.width, layer.width);
  const int height = std::min(image.height, layer.height);
  for (int y = 0; y < height; ++y) {
    BYTE* target = image.Row(y);
    const BYTE* source = layer.Row(y);
    for (int x = 0; x < width; ++x) merge(target[x], source[x]);
  }
}

}  // namespace

void AddStandardColours(const DibView& image) {
  BITMAPINFOHEADER& header = *image.header;
  if (header.biClrUsed > kMostColoursWithRoom) return;
  std::copy(kStandardColours.begin(), kStandardColours.end(), image.colours + header.biClrUsed);
  header.biClrUsed += kStandardColours.size();
  header.biClrImportant = header.biClrUsed;
}

void MergeBackground(const DibView& image, const DibView& background, RGBQUAD key) {
  const ColourMap map = MapColours(background, image);
  const KeyFlags transparent = KeyColoured(image, key);
  ForEachCommonPixel(image, background, [&](BYTE& pixel, BYTE under) {
    if (transparent[pixel]) pixel = map[under];
  });
}

void MergeOverlay(const DibView& image, const DibView& overlay, RGBQUAD key) {
  const ColourMap map = MapColours(overlay, image);
  const KeyFlags transparent = KeyColoured(overlay, key);
  ForEachCommonPixel(image, overlay, [&](BYTE& pixel, BYTE over) {
    if (!transparent[over]) pixel = map[over];
  });
}
