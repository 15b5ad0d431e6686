// A view of a locked PackedDib: its header, its 256 colour entries and its pixel rows, addressed
// from the top of the picture although the rows are stored bottom row first.
#pragma once

#include <cstddef>

#include "readers/imagereader.h"

struct DibView {
  BITMAPINFOHEADER* header{nullptr};
  RGBQUAD* colours{nullptr};  // always 256 entries
  BYTE* pixels{nullptr};      // the first stored row, which is the bottom row of the picture
  int width{0};
  int height{0};
  int stride{0};

  // A view of `bytes` bytes at `block`, or an empty view when they do not hold a PackedDib of
  // the layout every reader promises (8 bits, positive size, at most 256 colours, all rows).
  static DibView Of(void* block, std::size_t bytes);

  explicit operator bool() const { return header != nullptr; }
  // Row y counted from the top of the picture.
  BYTE* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(height - 1 - y) * stride; }
  int ColourCount() const { return static_cast<int>(header->biClrUsed); }
};
