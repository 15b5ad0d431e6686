// The off-screen picture of the animation window: the visible part of a frame, enlarged by the
// program itself by repeating pixels, so that every zoom and size factor shows whole, sharp
// picture pixels however the display would stretch. Made once per series load, large enough
// for twice the frame size in each direction.
#pragma once

#include <QImage>
#include <QSize>

#include "orviko/frames/dibview.h"
#include "orviko/frames/pixelrect.h"

class ZoomBuffer {
 public:
  explicit ZoomBuffer(QSize frameSize);

  // False when the memory could not be had.
  bool IsValid() const { return !image_.isNull(); }
  const QImage& Image() const { return image_; }

  // Puts `source` of `frame` into the buffer's top-left corner, each picture pixel as an
  // `enlargement` x `enlargement` square. Returns the part of the buffer filled; empty, with
  // nothing done, when the enlarged picture does not fit the buffer.
  QRect Replicate(const DibView& frame, const PixelRect& source, int enlargement);

 private:
  QImage image_;
};
