// GIFPIX's decoder: the first image of a GIF87a or GIF89a file as a PackedDib the size of the
// file's logical screen. Everything it notices goes to "GIFPIX.ERR".
#pragma once

#include "platform/core/wintypes.h"

namespace gifpix {

inline constexpr const char* kLogName = "GIFPIX.ERR";

// The PackedDib, or 0 when the file holds no image the reader accepts (the log says why).
HGLOBAL ReadGifFile(const char* path);

}  // namespace gifpix
