// JPGPIX's reader: JPEG files are decoded by the program JPGCONV, started for every file; this
// side only passes the file, waits for the result and copies it out of the TransferBuffer.
#pragma once

#include "platform/core/wintypes.h"

namespace jpgpix {

inline constexpr const char* kLogName = "JPG2BMP.ERR";

// The PackedDib JPGCONV made of the file, or 0 (the reason is in "JPG2BMP.ERR").
HGLOBAL ReadJpegFile(const char* path);

}  // namespace jpgpix
