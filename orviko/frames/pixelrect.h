// A rectangle of picture pixels with inclusive edges: right and bottom are the coordinates of
// the last pixel, as the drawing code of the program counts them.
#pragma once

#include <QRect>

struct PixelRect {
  int left{0};
  int top{0};
  int right{-1};
  int bottom{-1};

  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// The same rectangle as Qt counts it.
inline QRect ToQRect(const PixelRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
