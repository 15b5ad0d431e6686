/*
 * Centres the enlarged picture in the client area and tells whether it fits.
 */
#include "orviko/animation/pictureplacement.h"

PicturePlacement PlacePicture(const PixelRect& visible, int factor, int scale, QSize client) {
  PicturePlacement placement;
  placement.source = visible;
  placement.enlargement = factor * scale;
  const int width = placement.enlargement * visible.Width();
  const int height = placement.enlargement * visible.Height();
  PixelRect& dest = placement.destination;
  dest.left = (client.width() - width) / 2;
  dest.top = (client.height() - height) / 2;
  // Edges are inclusive: 50 pixels enlarged twice in a client 100 wide run from 0 to 99.
  dest.right = dest.left + width - 1;
  dest.bottom = dest.top + height - 1;
  placement.fits = dest.left >= 0 && dest.top >= 0 && !visible.IsEmpty();
  return placement;
}
