// The reader plug-in contract (PackedDib layout, BITMAPINFOHEADER, RGBQUAD, READIMAGEFILE) as
// the display code sees it. The header lives with the readers; the main program's library has
// no include path to that folder, so it is reached from here.
#pragma once

#include "imagereader.h"
