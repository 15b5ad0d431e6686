/*
 * Builds the decoding options from the ini file: each default goes along as the fallback for its
 * own key, so a section with only some keys changes just those.
 */
#include "readers/jpgconv/jpegoptions.h"

#include "platform/core/profile.h"

namespace jpgconv {

namespace {

constexpr const char* kIniFile = "jpgconv.ini";
constexpr const char* kSection = "Options";

int ReadInt(const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileInt(kSection, key, defaultValue, kIniFile));
}

// A null key asks for the section's key names, so any length above 0 means a key exists, even when
// the list is cut to fit.
bool SectionHasKeys() {
  char keys[64];
  return GetPrivateProfileString(kSection, nullptr, "", keys, sizeof keys, kIniFile) > 0;
}

}  // namespace

// The program runs once per image: without an [Options] section (the usual case) one lookup
// settles every option.
JpegOptions ReadJpegOptions() {
  const JpegOptions defaults;
  JpegOptions options;
  if (!SectionHasKeys()) return options;
  options.colors = ReadInt("Colors", defaults.colors);
  // Any nonzero number turns a flag on: GrayScale=2 gives true.
  options.grayScale = ReadInt("GrayScale", defaults.grayScale) != 0;
  options.fastDct = ReadInt("FastDCT", defaults.fastDct) != 0;
  options.dither = ReadInt("Dither", defaults.dither);
  options.smooth = ReadInt("Smooth", defaults.smooth) != 0;
  options.onePass = ReadInt("OnePass", defaults.onePass) != 0;
  options.trace = ReadInt("Trace", defaults.trace);
  return options;
}

}  // namespace jpgconv
