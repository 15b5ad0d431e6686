// The visible part of the picture: a stack of up to four rectangles, the whole picture at the
// bottom and each further one half the width and height of the one below, so that the zoom
// factor is 1, 2, 4 or 8.
#pragma once

#include <array>

#include "orviko/frames/pixelrect.h"

class ZoomStack {
 public:
  static constexpr int kLevels = 4;

  // Back to the whole picture of `width` x `height`.
  void Reset(int width, int height);
  // Zooms in on picture point (x, y), keeping the new rectangle inside the picture; false
  // (nothing changes) at full zoom.
  bool ZoomIn(int x, int y);
  // One level back; false at the whole picture.
  bool ZoomOut();
  // Zooms in at (x, y) until the factor reaches `factor`: 0 or 1 shows the whole picture and
  // a factor between two powers of two goes to the higher one.
  void ApplyFactor(int factor, int x, int y);

  const PixelRect& Top() const { return rects_[level_]; }
  int Level() const { return level_; }
  int Factor() const { return 1 << level_; }
  bool AtFullZoom() const { return level_ == kLevels - 1; }
  // The centre of the visible part, rounded towards its top-left.
  int CentreX() const { return Top().left + (Top().right - Top().left) / 2; }
  int CentreY() const { return Top().top + (Top().bottom - Top().top) / 2; }

 private:
  std::array<PixelRect, kLevels> rects_{};
  int level_{0};
  int width_{0};
  int height_{0};
};
