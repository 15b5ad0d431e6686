#include "orviko/animation/zoomstack.h"

namespace {

// One side of the zoomed rectangle: half the visible length, centred on `at` where the
// picture allows, else pushed back inside it.
void halveAround(int at, int visibleLength, int pictureLength, int& first, int& last) {
  first = at - visibleLength / 4;
  if (first < 0) first = 0;
  last = first + visibleLength / 2 - 1;
  if (last > pictureLength - 1) {
    last = pictureLength - 1;
    first = last - visibleLength / 2 + 1;
  }
}

}  // namespace

void ZoomStack::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  level_ = 0;
  rects_[0] = {0, 0, width - 1, height - 1};
}

bool ZoomStack::ZoomIn(int x, int y) {
  if (AtFullZoom()) return false;
  const PixelRect& visible = Top();
  PixelRect zoomed;
  halveAround(x, visible.Width(), width_, zoomed.left, zoomed.right);
  halveAround(y, visible.Height(), height_, zoomed.top, zoomed.bottom);
  rects_[++level_] = zoomed;
  return true;
}

bool ZoomStack::ZoomOut() {
  if (level_ == 0) return false;
  --level_;
  return true;
}

void ZoomStack::ApplyFactor(int factor, int x, int y) {
  for (int f = 1; factor > f && ZoomIn(x, y); f *= 2) {
  }
}
