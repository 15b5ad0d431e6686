// Where the visible part of the picture lands in a window: enlarged by the zoom factor times
// the window size factor and centred in the client area.
#pragma once

#include <QRect>
#include <QSize>

#include "orviko/frames/pixelrect.h"

struct PicturePlacement {
  PixelRect source;       // picture pixels
  PixelRect destination;  // window pixels
  int enlargement{1};     // window pixels per picture pixel, in each direction
  // False when the enlarged picture does not fit the client area; nothing is drawn then.
  bool fits{false};
};

// `visible` is the top of the zoom stack, `factor` its zoom factor, `scale` the window size
// factor (1 for the second window), `client` the size of the window's client area.
PicturePlacement PlacePicture(const PixelRect& visible, int factor, int scale, QSize client);
