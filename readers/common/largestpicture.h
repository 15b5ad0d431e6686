// The largest picture a reader builds a block for. A header's size costs its block whatever
// the file holds (a GIF screen), or many times what it holds (PNG data deflate a thousandfold),
// so a file of a few hundred bytes could ask for gigabytes. Pictures are held to 2048 x 2048
// pixels (a 4 MB block): four times the largest pictures the package is used with
// (1024 x 1024), over eight times the largest JPEG its transfer buffer admits (800 x 600).
#pragma once

#include <cstdint>

#include "readers/imagereader.h"

namespace readers {

inline constexpr std::uint64_t kLargestPictureBlock = packed_dib::BlockSize(2048, 2048);

}  // namespace readers
