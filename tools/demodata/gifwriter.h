// A small GIF encoder: one image, one global colour table, LZW-compressed, not interlaced.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/demodata/indexedimage.h"

namespace demodata {

// The bytes of a GIF89a file holding `image`.
std::vector<std::uint8_t> EncodeGif(const IndexedImage& image);

}  // namespace demodata
