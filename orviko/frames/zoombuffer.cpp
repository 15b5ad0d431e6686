/*
 * Enlarges part of a frame into a 32-bit image that is allocated once and written over by later
 * calls. Pixels outside the returned rectangle keep what was there before, so only that part may
 * be shown.
 */
#include "orviko/frames/zoombuffer.h"

#include <algorithm>
#include <cstring>

ZoomBuffer::ZoomBuffer(QSize frameSize) : image_(frameSize * 2, QImage::Format_RGB32) {}

QRect ZoomBuffer::Replicate(const DibView& frame, const PixelRect& source, int enlargement) {
  const int n = enlargement;
  const bool inside = frame && source.left >= 0 && source.top >= 0 && source.right < frame.width &&
                      source.bottom < frame.height;
  // A null image has width 0, so a buffer that got no memory is refused here too, before its bits
  // are touched.
  if (!inside || source.IsEmpty() || n < 1 || source.Width() * n > image_.width() ||
      source.Height() * n > image_.height()) {
    return {};
  }
  QRgb colours[packed_dib::kColourEntries];
  for (DWORD k = 0; k < packed_dib::kColourEntries; ++k) {
    const RGBQUAD& c = frame.colours[k];
    colours[k] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
  const int width = source.Width();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * n * sizeof(QRgb);
  uchar* bits = image_.bits();
  const qsizetype bytesPerLine = image_.bytesPerLine();
  for (int y = 0; y < source.Height(); ++y) {
    const BYTE* pixel = frame.Row(source.top + y) + source.left;
    uchar* first = bits + static_cast<qsizetype>(y) * n * bytesPerLine;
    auto* target = reinterpret_cast<QRgb*>(first);
    for (int x = 0; x < width; ++x, target += n) std::fill_n(target, n, colours[pixel[x]]);
    // The first line of the enlarged row is complete; the other n - 1 are copies of it, and n = 1
    // needs none.
    for (int copy = 1; copy < n; ++copy) std::memcpy(first + copy * bytesPerLine, first, rowBytes);
  }
  return QRect(0, 0, width * n, source.Height() * n);
}
