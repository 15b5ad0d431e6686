// JPGCONV's decoding options, section [Options] of jpgconv.ini in the Windows directory.
#pragma once

namespace jpgconv {

struct JpegOptions {
  int colors{128};         // Colors: colours wanted in the palette
  bool grayScale{false};   // GrayScale: decode to grey levels
  bool fastDct{true};      // FastDCT: fast integer inverse DCT, else the accurate one
  int dither{0};           // Dither: 1 Floyd-Steinberg, 2 ordered, anything else none
  bool smooth{false};      // Smooth: fancy upsampling of the colour components
  bool onePass{false};     // OnePass: one-pass colour quantisation, else an optimal palette
  int trace{0};            // Trace: the library's trace level
};

JpegOptions ReadJpegOptions();

}  // namespace jpgconv
