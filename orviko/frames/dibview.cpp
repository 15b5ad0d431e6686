/*
 * Checks a packed bitmap block and points into it without copying, so a view holds only while the
 * block stays locked.
 */
#include "orviko/frames/dibview.h"

DibView DibView::Of(void* block, std::size_t bytes) {
  if (!block || bytes < packed_dib::kPixelOffset) return {};
  auto* header = static_cast<BITMAPINFOHEADER*>(block);
  // Width and height are found positive before BlockSize works with them, and the size test above
  // lets the header be read.
  if (header->biBitCount != 8 || header->biWidth <= 0 || header->biHeight <= 0 ||
      header->biClrUsed > packed_dib::kColourEntries ||
      packed_dib::BlockSize(header->biWidth, header->biHeight) > bytes) {
    return {};
  }
  auto* base = static_cast<BYTE*>(block);
  DibView view;
  view.header = header;
  view.colours = reinterpret_cast<RGBQUAD*>(base + packed_dib::kColourTableOffset);
  view.pixels = base + packed_dib::kPixelOffset;
  view.width = header->biWidth;
  view.height = header->biHeight;
  view.stride = static_cast<int>(packed_dib::Stride(header->biWidth));
  return view;
}
