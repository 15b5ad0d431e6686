#include "jpegoptions.h"

#include "profile.h"

namespace jpgconv {

namespace {

constexpr const char* kIniFile = "jpgconv.ini";
constexpr const char* kSection = "Options";

int ReadInt(const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileInt(kSection, key, defaultValue, kIniFile));
}

}  // namespace

JpegOptions ReadJpegOptions() {
  const JpegOptions defaults;
  JpegOptions options;
  options.colors = ReadInt("Colors", defaults.colors);
  options.grayScale = ReadInt("GrayScale", defaults.grayScale) != 0;
  options.fastDct = ReadInt("FastDCT", defaults.fastDct) != 0;
  options.dither = ReadInt("Dither", defaults.dither);
  options.smooth = ReadInt("Smooth", defaults.smooth) != 0;
  options.onePass = ReadInt("OnePass", defaults.onePass) != 0;
  options.trace = ReadInt("Trace", defaults.trace);
  return options;
}

}  // namespace jpgconv
