// BMPPIX's reader: uncompressed Windows BMP files of 4 or 8 bits per pixel as a PackedDib.
// Diagnostics go to "BMPPIX.ERR".
#pragma once

#include "platform/core/wintypes.h"

namespace bmppix {

inline constexpr const char* kLogName = "BMPPIX.ERR";

// The PackedDib, or 0 for a file that cannot be opened, is no BMP or is a refused kind.
HGLOBAL ReadBmpFile(const char* path);

}  // namespace bmppix
