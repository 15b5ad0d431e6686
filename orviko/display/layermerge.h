// The steps that prepare a decoded frame: the standard colours behind the image's own, and the
// merges of the series' background and overlay layers through a key colour.
#pragma once

#include "display/dibview.h"

// With at most 239 colours, appends the sixteen standard colours and makes them all important;
// with 240 or more the colour table stays as the reader left it.
void AddStandardColours(const DibView& image);

// Where the image's pixel has the key colour, the background's pixel shows through.
void MergeBackground(const DibView& image, const DibView& background, RGBQUAD key);
// Every overlay pixel that does not have the key colour is laid over the image.
void MergeOverlay(const DibView& image, const DibView& overlay, RGBQUAD key);
