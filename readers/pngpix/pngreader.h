// PNGPIX's reader: a PNG file as a PackedDib. Palette and grey pictures keep their colours,
// truecolour ones are quantised to at most 256; transparent pixels become white, the layer key.
// Everything it notices goes to "PNGPIX.ERR".
#pragma once

#include "platform/core/wintypes.h"

namespace pngpix {

inline constexpr const char* kLogName = "PNGPIX.ERR";

// The PackedDib, or 0 when the file holds no image the reader accepts (the log says why).
HGLOBAL ReadPngFile(const char* path);

}  // namespace pngpix
