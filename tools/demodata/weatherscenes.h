// Synthetic weather pictures over one invented stretch of coast: radar echoes, satellite
// clouds and temperature maps that drift from frame to frame, with the map layers drawn under
// and over them. Everything is computed from noise; nothing is taken from real data.
#pragma once

#include <string>

#include "tools/demodata/indexedimage.h"

namespace demodata {

// A window onto the invented world, whose coordinates are kilometres.
struct Area {
  double left{0};
  double top{0};
  double kmPerPixel{1};
  int width{0};
  int height{0};
};

// Every picture of the demo uses this one colour table, so that layers merged into a frame
// find their exact colours in it. Entry 0 is black: the key colour that lets the background
// show through a frame.
const std::vector<Rgb>& DemoPalette();

// Frames; `minutes` is the frame's time in minutes, from any fixed origin.
IndexedImage RadarFrame(const Area& area, double minutes);
IndexedImage SatelliteFrame(const Area& area, double minutes);
IndexedImage TemperatureFrame(const Area& area, double minutes);

// Backgrounds: the plain land and sea map, and a shaded relief.
IndexedImage MapBackground(const Area& area);
IndexedImage ReliefBackground(const Area& area);

// Overlays on black: coast and border lines with towns, or coast lines with range rings
// around the radar at the area's centre.
IndexedImage BorderOverlay(const Area& area);
IndexedImage RangeRingOverlay(const Area& area);

// A few lines about a frame, as the service sends beside its images.
std::string RadarReport(const IndexedImage& frame, int hour, int minute);
std::string TemperatureReport(const Area& area, double minutes, int hour);

}  // namespace demodata
