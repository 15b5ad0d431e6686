// An uncompressed 8-bit Windows bitmap file.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/demodata/indexedimage.h"

namespace demodata {

// The bytes of a BMP file (file header, BITMAPINFOHEADER, colour table, bottom-up rows padded
// to 4 bytes) holding `image`.
std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image);

}  // namespace demodata
