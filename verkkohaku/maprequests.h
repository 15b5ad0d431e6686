// The requests a product makes of a map service: its capabilities, and GetMap pictures of its
// area and size, with the TIME of one instant for a frame and none for the map under the data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "verkkohaku/sources.h"

namespace verkkohaku {

// The layer's own capabilities document where the product names one, else the service's.
std::string CapabilitiesUrl(const Source& source);

// GetMap of `map` over the product's area, in its size and format. WMS 1.3.0 gives a
// geographic CRS's bounding box latitude first; the product's area is always written
// easting (longitude) first.
std::string GetMapUrl(const Source& source, const MapRequest& map, const std::optional<std::string>& time);

// Whether WMS 1.3.0 orders the axes of `crs` latitude first: the geographic CRSs of the EPSG
// register (codes 4000 to 4999), not CRS:84.
bool IsLatitudeFirst(std::string_view crs);

}  // namespace verkkohaku
