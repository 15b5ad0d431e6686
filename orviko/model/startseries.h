// Which series the program shows first: the one asked for by name, else the configured start
// series, else the first series of the catalogue that has images, so that an installation
// whose start series was never set still opens on a loop.
#pragma once

#include <string_view>

#include "orviko/model/resstring.h"

// A series is what its own section describes, whether the list of series names it or not (a
// series kept out of the list is still shown when asked for by name). Section names are
// compared without regard to case.
bool IsKnownSeries(std::string_view id);

// The first series of the catalogue (Sarja1 ... SarjaLkm) whose image directory holds an image
// file; the empty text when none does.
ResString FirstSeriesWithImages();

// The series to show first: `named` when it is not empty; else [Asetukset] Aloitus when it names
// a known series; else FirstSeriesWithImages. The empty text when there is nothing to show.
ResString StartSeriesToShow(std::string_view named);
