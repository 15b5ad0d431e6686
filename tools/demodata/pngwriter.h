// A small PNG encoder on libpng, for the demo's PNG series: a palette picture whose key entry is
// transparent (tRNS), or a truecolour picture whose key pixels are transparent (alpha).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/demodata/indexedimage.h"

namespace demodata {

enum class PngKind { Palette, TruecolourAlpha };

// The bytes of a PNG file holding `image`, with the pixels of palette entry `transparentIndex`
// transparent.
std::vector<std::uint8_t> EncodePng(const IndexedImage& image, PngKind kind, std::uint8_t transparentIndex);

}  // namespace demodata
