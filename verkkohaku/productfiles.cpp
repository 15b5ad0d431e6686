/*
 * Derives the file names and texts of a product from its Source and an instant, without touching
 * the disk. A frame's picture and its text file share one stem, which keeps the two paired. The
 * catalogue text takes the series identifier and the map's file name from the functions that
 * define them, so a change there carries through. The step must be above zero, since CatalogueFile
 * divides by it; readProduct refuses any other.
 */
#include "verkkohaku/productfiles.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/core/dostime.h"
#include "verkkohaku/framecheck.h"

namespace verkkohaku {

namespace {

// A loop of the last hour is fetched at a time, and four hours of it kept; as frames, for the
// product's own step.
constexpr int kFetchedMinutes = 60;
constexpr int kKeptMinutes = 4 * 60;
constexpr int kMostKeptFrames = 100;  // the frames a series shows at most
constexpr int kFrameDelayMs = 400;

std::tm localTime(Millis instant) { return platform::BreakDownTimeNoDst(static_cast<std::time_t>(instant / 1000)); }

// A format that is not found gets PNG.
std::string extension(const Source& source) {
  const PictureFormat* format = FindPictureFormat(source.format);
  return format ? format->extension : "PNG";
}

// Letter F on the 7th at 14.05 gives F9071405. Neither month nor year is in the name, so it comes
// round again, and two instants within one minute share it.
std::string frameStem(const Source& source, Millis instant) {
  const std::tm local = localTime(instant);
  char stem[16];
  std::snprintf(stem, sizeof stem, "%c9%02d%02d%02d", source.letter, local.tm_mday, local.tm_hour, local.tm_min);
  return stem;
}

// 60 gives "tunnin", 120 "2 tunnin", and 90, not being whole hours, "90 minuutin".
std::string stepText(int minutes) {
  if (minutes % 60 == 0) return minutes == 60 ? "tunnin" : std::to_string(minutes / 60) + " tunnin";
  return std::to_string(minutes) + " minuutin";
}

}  // namespace

std::string FrameFileName(const Source& source, Millis instant) { return frameStem(source, instant) + "." + extension(source); }

std::string FrameTextFileName(const Source& source, Millis instant) { return frameStem(source, instant) + ".TXT"; }

std::string FrameText(const Source& source, const Instant& instant) {
  const std::tm local = localTime(instant.at);
  char when[64];
  std::snprintf(when, sizeof when, "%d.%d.%d klo %02d.%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                local.tm_hour, local.tm_min);
  // The caption under the picture shows the first line as far as it fits: the time first.
  std::string text = when;
  if (!source.attribution.empty()) text += ", lähde: " + source.attribution;
  text += "\n\n" + source.description + "\n";
  // The precision is set to seconds here, whatever form the instant itself carries.
  text += "Kuvan hetki " + FormatInstant({instant.at, {TimeForm::Precision::Second}}) + " (UTC).\n";
  text += "Palvelu " + source.data.service + ", taso " + source.data.layer + ".\n";
  if (source.background && !source.backgroundAttribution.empty())
    text += "Taustakartta: " + source.backgroundAttribution + ".\n";
  return text;
}

std::string SeriesIdentifier(const Source& source) { return std::string("VERKKO") + source.letter; }

std::string BackgroundFileName(const Source& source) {
  return std::string(1, source.letter) + "KARTTA." + extension(source);
}

std::string CatalogueFile(const Source& source) {
  const std::string series = SeriesIdentifier(source);
  const std::string letter(1, source.letter);
  // A step of 5 minutes fetches 12 frames and keeps 48. At 1 minute the upper bounds cut 60 to 24
  // and 240 to 100; at a whole day both divisions give 0 and the lower bounds raise them to 1.
  // With fetched as its lower bound, kept cannot fall below what one fetch brings.
  const int fetched = std::clamp(kFetchedMinutes / source.stepMinutes, 1, 24);
  const int kept = std::clamp(kKeptMinutes / source.stepMinutes, fetched, kMostKeptFrames);
  std::string text = "[Tuote]\nTuote=" + series + "\n\n[Osiot]\n1=Sarja." + series + "\n2=Hakemisto." + letter + "\n\n";
  text += "[Sarja." + series + "]\nKuvaus=" + source.description + "\nHakemisto=" + letter + "\n";
  // Transparent pixels come out white, which is then the key that shows the map under them.
  if (source.background) text += "Taustat=" + letter + "\nPohja=" + BackgroundFileName(source) + "\nVäri=1\n";
  else text += "Väri=0\n";
  text += "Näytä=0\nKoko=1\nAuto=1\nViive=" + std::to_string(kFrameDelayMs) + "\n\n";
  text += "[Hakemisto." + letter + "]\nSäilytystapa=Lukumäärä\nSäilytä=" + std::to_string(kept) +
          "\nHae=" + std::to_string(fetched) + "\n";
  return text;
}

std::string InformationText(const Source& source) {
  std::string text = source.description + "\n\n";
  // An empty optional key leaves out its whole line.
  if (!source.about.empty()) text += source.about + "\n";
  text += "Uusi kuva " + stepText(source.stepMinutes) + " välein; kuvat haetaan verkosta (verkkohaku).\n\n";
  if (!source.attribution.empty()) text += "Lähde: " + source.attribution + "\n";
  if (!source.terms.empty()) text += "Käyttöehdot: " + source.terms + "\n";
  text += "Palvelu: " + source.data.service + "\nTaso: " + source.data.layer + "\n";
  if (source.background) {
    text += "Taustakartta: " + source.background->layer + " (" + source.background->service + ")";
    if (!source.backgroundAttribution.empty()) text += ", " + source.backgroundAttribution;
    text += "\n";
  }
  return text;
}

}  // namespace verkkohaku
