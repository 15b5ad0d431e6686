#include "orviko/model/filenames.h"

#include <algorithm>

#include "platform/core/dostime.h"
#include "readers/imagereader.h"

namespace {

constexpr std::string_view kTextExtension = "txt";
// An image or text file name: the product letter and the seven digits of the time code.
constexpr std::size_t kNameStemLength = 8;

// The candidate time may lie this far from the file date before the code is taken to mean the
// neighbouring month (day codes) or year (month codes).
constexpr std::time_t kDayCodeWindow = 10 * 86400;
constexpr std::time_t kMonthCodeWindow = 180 * 86400;

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

bool hasImageNameStem(std::string_view name) {
  if (name.size() < kNameStemLength) return false;
  if (!isAsciiLetter(name[0]) && !isAsciiDigit(name[0])) return false;
  return std::all_of(name.begin() + 1, name.begin() + kNameStemLength, isAsciiDigit);
}

void appendPart(std::string& path, std::string_view part) {
  const std::size_t start = path.size();
  path.append(part);
  std::replace(path.begin() + static_cast<std::ptrdiff_t>(start), path.end(), '\\', '/');
}

// A character of the code that is missing or not a digit counts as 0, so that a damaged name
// still gives a time.
int digitAt(std::string_view code, std::size_t at) {
  return at < code.size() && isAsciiDigit(code[at]) ? code[at] - '0' : 0;
}

int twoDigitsAt(std::string_view code, std::size_t at) {
  return digitAt(code, at) * 10 + digitAt(code, at + 1);
}

void stepMonth(std::tm& t, int step) {
  t.tm_mon += step;
  if (t.tm_mon < 0) {
    t.tm_mon = 11;
    --t.tm_year;
  } else if (t.tm_mon > 11) {
    t.tm_mon = 0;
    ++t.tm_year;
  }
}

// -1, 0 or 1: whether `candidate` lies more than `window` after the file time, within it, or
// more than `window` before it.
int neighbourStep(const std::tm& fileTime, const std::tm& candidate, std::time_t window) {
  const std::time_t d = platform::MakeTimeNoDst(fileTime) - platform::MakeTimeNoDst(candidate);
  if (d < -window) return -1;
  if (d > window) return 1;
  return 0;
}

}  // namespace

ResString JoinPath(std::string_view first, std::string_view second) {
  std::string path;
  path.reserve(first.size() + second.size() + 1);
  appendPart(path, first);
  path += '/';
  appendPart(path, second);
  return ResString(path.c_str());
}

ResString JoinPath(std::string_view first, std::string_view second, std::string_view third) {
  std::string path;
  path.reserve(first.size() + second.size() + third.size() + 2);
  appendPart(path, first);
  path += '/';
  appendPart(path, second);
  path += '/';
  appendPart(path, third);
  return ResString(path.c_str());
}

std::string FileExtension(std::string_view name) { return ImageFileExtension(name); }

bool IsImageFileName(std::string_view name) {
  return hasImageNameStem(name) && !equalsIgnoringAsciiCase(FileExtension(name), kTextExtension);
}

bool IsTextFileName(std::string_view name) {
  return hasImageNameStem(name) && equalsIgnoringAsciiCase(FileExtension(name), kTextExtension);
}

void ImageTimeFromName(std::tm& fileTime, std::string_view code) {
  std::tm image = fileTime;
  image.tm_sec = 0;
  if (!code.empty() && code[0] == '9') {
    // 9DDHHMM: day, hour and minute of the file's month.
    image.tm_mday = twoDigitsAt(code, 1);
    image.tm_hour = twoDigitsAt(code, 3);
    image.tm_min = twoDigitsAt(code, 5);
    stepMonth(image, neighbourStep(fileTime, image, kDayCodeWindow));
  } else if (code.substr(0, 2) == "00") {
    // 00DDHHM: a day of January 1970, minutes in tens.
    image.tm_year = 70;
    image.tm_mon = 0;
    image.tm_mday = twoDigitsAt(code, 2);
    image.tm_hour = twoDigitsAt(code, 4);
    image.tm_min = 10 * digitAt(code, 6);
  } else {
    // MMDDHHM: month, day and hour of the file's year, minutes in tens.
    image.tm_mon = twoDigitsAt(code, 0) - 1;
    image.tm_mday = twoDigitsAt(code, 2);
    image.tm_hour = twoDigitsAt(code, 4);
    image.tm_min = 10 * digitAt(code, 6);
    image.tm_year += neighbourStep(fileTime, image, kMonthCodeWindow);
  }
  fileTime = platform::BreakDownTimeNoDst(platform::MakeTimeNoDst(image));
}
