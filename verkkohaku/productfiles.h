// What a product sends besides its pictures: the names of its files, the text beside each
// frame, its catalogue file and information text (so that the product catalogue lists it and
// "Tilaa" installs it), and the name of the map under its series.
#pragma once

#include <string>

#include "verkkohaku/sources.h"
#include "verkkohaku/wmstime.h"

namespace verkkohaku {

// "F9DDHHMM.PNG": the letter, the "9DDHHMM" code of the instant's day, hour and minute in
// local time (daylight saving off, as the image times are read), the format's extension.
std::string FrameFileName(const Source& source, Millis instant);
// The same with the extension TXT.
std::string FrameTextFileName(const Source& source, Millis instant);
// The text file beside a frame: its first line (the caption under the picture) the time and
// the attribution; then the product, the instant in UTC and where the picture came from.
std::string FrameText(const Source& source, const Instant& instant);

// The series identifier of the product's catalogue entry.
std::string SeriesIdentifier(const Source& source);
// "FKARTTA.PNG": the map under the series, in the backgrounds directory of the letter.
std::string BackgroundFileName(const Source& source);

// The catalogue file (named by the letter): the series section and the directory section
// that ordering the product copies into ORVIKO.INI.
std::string CatalogueFile(const Source& source);
// Its information text: what the product shows, how often, the provider and its terms.
std::string InformationText(const Source& source);

}  // namespace verkkohaku
