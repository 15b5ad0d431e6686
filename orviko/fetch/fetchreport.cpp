/*
 * Tallies filed images per product letter and words the tally as one line, and separately turns
 * the web fetcher's result file into a failure message. FetchCycle clears the tally when a fetch's
 * report opens, adds to it as files are announced, and reads it once when the report is told.
 */
#include "orviko/fetch/fetchreport.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/fetchresult.h"
#include "platform/core/timestamp.h"

namespace {

namespace result = platform::fetchresult;

// A damaged or hostile file may claim any number of failures; a message lists this many.
constexpr int kMostFailuresShown = 10;
constexpr const char* kMoreFailures = "…";

// toupper is undefined for a negative char, hence the step through unsigned char.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The description of the product's series; the letter itself when it has none.
std::string productName(char letter) {
  const int series = FindSeriesByLetter(letter);
  const std::string description = series != 0 ? SeriesDescription(series).Text() : "";
  return description.empty() ? std::string(1, letter) : description;
}

}  // namespace

void FetchArrivals::Count(std::string_view fileName) {
  if (!IsImageFileName(fileName)) return;
  const char letter = upper(fileName.front());
  const auto found = std::find_if(letters_.begin(), letters_.end(), [letter](const Letter& l) { return l.letter == letter; });
  if (found != letters_.end()) {
    ++found->images;
  } else {
    letters_.push_back({letter, 1});
  }
}

ResString FetchArrivals::Summary() const {
  if (letters_.empty()) return ResString(textnumber::kFetchBroughtNothing);
  const ResString item(textnumber::kFetchBroughtProduct);
  std::string products;
  // Each product is formatted by itself and joined with commas; the finished list then fills the
  // single place in the outer text.
  for (const Letter& l : letters_) {
    if (!products.empty()) products += ", ";
    products += FormatText(item.Text(), {productName(l.letter).c_str(), l.images}).Text();
  }
  return FormatText(ResString(textnumber::kFetchBrought).Text(), {products.c_str()});
}

ResString FetchFailureMessage(std::time_t startedAt) {
  const ProfileFile file(std::string("./") + result::kFileName);
  // Time stamps of 14 digits compare as their text.
  const std::string ended = file.GetText(result::kSection, result::kEndedKey, "").Text();
  const std::string since = platform::FormatTimeStamp(startedAt);
  // A missing end time reads as empty and fails the length test, which also keeps the text
  // comparison to stamps of equal length. An end in the same second as the start still counts.
  if (ended.size() != since.size() || ended < since) return ResString();
  const int failures = file.GetInt(result::kSection, result::kFailureCountKey, 0);
  std::string lines;
  // With 12 failures, entries 1 to 10 are read; a blank entry is skipped but uses up its number. A
  // count of zero or less reads none.
  for (int n = 1; n <= std::min(failures, kMostFailuresShown); ++n) {
    const ResString line = file.GetText(result::kSection, ResString(result::kFailurePrefix).AppendNumber(n), "");
    if (*line.Text() == '\0') continue;
    if (!lines.empty()) lines += '\n';
    lines += line.Text();
  }
  // Tested before the mark for further failures is added, so that mark never makes a message by
  // itself.
  if (lines.empty()) return ResString();
  if (failures > kMostFailuresShown) lines += std::string("\n") + kMoreFailures;
  return FormatText(ResString(textnumber::kFetchFailed).Text(), {lines.c_str()});
}
