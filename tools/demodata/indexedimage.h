// The demo's pictures are the GIF writer's indexed images: palette indices, top row first, with
// their colour table; the BMP and PNG writers of the demo take the same.
#pragma once

#include "readers/gifwriter/indexedimage.h"

namespace demodata {

using gifwriter::IndexedImage;
using gifwriter::Rgb;

}  // namespace demodata
