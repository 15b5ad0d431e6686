/*
 * Turns the user's source file and the installed presets into checked products, transfer settings
 * and a list of problems. Values come through the profile functions, while readLines goes through
 * the same files line by line to supply line numbers for messages and to find lines that are not
 * key=value. ReadSources gathers the section letters of both files, and readProduct then looks up
 * each key through ProductKeys, the user's file before the presets. A product with a problem under
 * its letter is left out, so Find gives one that passed and ProblemOf tells why another is
 * missing.
 */
#include "verkkohaku/sources.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <string_view>

#include "platform/core/files.h"
#include "platform/core/profile.h"
#include "platform/core/textcodec.h"
#include "platform/core/windir.h"
#include "verkkohaku/fetchlist.h"
#include "verkkohaku/texts.h"

namespace verkkohaku {

namespace {

// In lower case, because it is compared with folded section names.
constexpr std::string_view kProductPrefix = "tuote.";
constexpr const char* kSettingsSection = "Asetukset";
constexpr const char* kPresetsKey = "Esiasetukset";
// A value no file holds: tells a missing key from an empty one.
constexpr const char* kAbsent = "\x01";
// The readers hold a picture to 2048 × 2048 pixels.
constexpr int kLargestSide = 2048;
constexpr int kLongestStepMinutes = 24 * 60;

struct KnownFormat {
  const char* mediaType;
};
constexpr KnownFormat kFormats[] = {{"image/png"}, {"image/jpeg"}, {"image/gif"}, {"image/bmp"}};

// One line of a profile file as the user sees it in an editor.
struct FileLine {
  int number{0};
  std::string section;  // folded
  std::string key;      // folded; empty for a section line, a comment or an empty line
  bool malformed{false};
};

std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

std::vector<FileLine> readLines(const std::string& path) {
  std::vector<FileLine> lines;
  std::string bytes;
  if (!platform::ReadFileContents(path, bytes)) return lines;
  std::string section;
  int number = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    // When the last line has no newline, find gives npos and the end of the file closes the line.
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    const std::string text = platform::DecodeLegacyText(std::string_view(bytes).substr(at, end - at));
    at = end + 1;
    FileLine line;
    line.number = ++number;
    const std::string_view content = trimmed(text);
    if (content.starts_with('[')) {
      const std::size_t close = content.find(']');
      // The section changes before the line is stored, so a section line belongs to the section it
      // opens and has an empty key; lineOf finds it by that. In [Tuote.F] the closing bracket is
      // at 8, so 7 characters are taken. Without a closing bracket the rest of the line is the
      // name.
      section = platform::FoldCase(trimmed(content.substr(1, close == std::string_view::npos ? close : close - 1)));
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
      line.key = platform::FoldCase(trimmed(content.substr(0, equals)));
    } else {
      line.malformed = !content.empty() && content.front() != ';' && content.front() != '#';
    }
    line.section = section;
    lines.push_back(std::move(line));
  }
  return lines;
}

// An empty key asks for the section's own line. The first match counts; 0 means there is none.
int lineOf(const std::vector<FileLine>& lines, const std::string& section, const std::string& key) {
  const std::string foldedSection = platform::FoldCase(section);
  const std::string foldedKey = platform::FoldCase(key);
  for (const FileLine& line : lines)
    if (line.section == foldedSection && (key.empty() ? line.key.empty() : line.key == foldedKey)) return line.number;
  return 0;
}

// The sections of a profile file, as the profile functions list them.
std::vector<std::string> sectionsOf(const std::string& path) {
  std::vector<std::string> sections;
  std::vector<char> buffer(64 * 1024);
  // With neither section nor key given, the call fills the buffer with the names of the sections,
  // each ended by a NUL.
  const DWORD length = GetPrivateProfileString(nullptr, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                               path.c_str());
  for (std::size_t at = 0; at < length;) {
    const std::string name(buffer.data() + at);
    if (name.empty()) break;
    sections.push_back(name);
    at += name.size() + 1;
  }
  return sections;
}

struct SourceFile {
  std::string path;
  std::vector<FileLine> lines;
  // False for presets that the user has turned off; lookups then pass the file over.
  bool used{true};
};

// Looks a product's keys up in the user's file first, then in the presets.
class ProductKeys {
 public:
  // Keeps pointers to the two files, so both must outlive this object.
  ProductKeys(const SourceFile& user, const SourceFile& presets, std::string section, char letter)
      : files_{&user, &presets}, section_(std::move(section)), letter_(letter) {}

  struct Value {
    std::string text;
    const SourceFile* file{nullptr};  // nullptr: the key is in neither file
    int line{0};
  };

  // The lookup goes key by key, so a user's section may change one key and take the rest from the
  // presets. A key present with an empty value counts as found and hides the preset: an empty
  // TaustaTaso takes a preset's background map away.
  Value get(const char* key) const {
    for (const SourceFile* file : files_) {
      if (!file->used) continue;
      const std::string text = platform::ProfileString(section_, key, kAbsent, file->path);
      if (text != kAbsent) return {text, file, lineOf(file->lines, section_, key)};
    }
    return {};
  }

  SourceProblem problem(const Value& value, const char* key, std::string text) const {
    SourceProblem found;
    found.letter = letter_;
    found.file = value.file ? value.file->path : files_[0]->path;
    found.line = value.line;
    found.text = value.file ? std::string(key) + "=" + value.text + ": " + text : text;
    return found;
  }

  const std::string& section() const { return section_; }

 private:
  const SourceFile* files_[2];
  std::string section_;
  char letter_;
};

// The whole trimmed text must be the number: "12 min" is refused, though value then already holds
// 12. Use value only when the result is true.
bool readInt(std::string_view text, int& value) {
  text = trimmed(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool readNumber(std::string_view text, double& value) {
  text = trimmed(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// "minx,miny,maxx,maxy", each a number, the minima below the maxima.
bool readArea(const std::string& text, std::vector<std::string>& area) {
  area.clear();
  std::vector<double> numbers;
  // Going on while at equals the size makes a trailing comma yield an empty last part, which fails
  // as a number. The parts are kept as text, so that a request carries the coordinates as the file
  // writes them.
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view part = trimmed(std::string_view(text).substr(at, comma - at));
    double number = 0;
    if (!readNumber(part, number)) return false;
    area.emplace_back(part);
    numbers.push_back(number);
    at = comma + 1;
  }
  return numbers.size() == 4 && numbers[0] < numbers[2] && numbers[1] < numbers[3];
}

bool readSize(const std::string& text, int& width, int& height) {
  // The search works on bytes, and × takes two of them in UTF-8; going on to the first byte
  // outside the set passes both. In 800×600 the sign starts at 3 and the height at 5.
  const std::size_t x = text.find_first_of("xX×");
  if (x == std::string::npos) return false;
  const std::size_t after = text.find_first_not_of("xX×", x);
  return after != std::string::npos && readInt(std::string_view(text).substr(0, x), width) &&
         readInt(std::string_view(text).substr(after), height) && width > 0 && height > 0 && width <= kLargestSide &&
         height <= kLargestSide;
}

bool isProductLetter(char c) { return std::isalnum(static_cast<unsigned char>(c)) && !IsFixedLetter(c); }

// Reads and checks one product; false when something is wrong with it (said in `problems`).
bool readProduct(const ProductKeys& keys, Source& source, std::vector<SourceProblem>& problems) {
  // The list is shared by all products, so success means that it has not grown since this point.
  const std::size_t before = problems.size();
  auto required = [&](const char* key) {
    ProductKeys::Value value = keys.get(key);
    if (value.file && !trimmed(value.text).empty()) return value;
    problems.push_back(keys.problem(value, key, value.file ? text::kValueMissing : std::string(text::kKeyMissing) + key));
    return value;
  };
  // The fallback stands in only for a missing key. An empty one gives an empty text, so "Muoto="
  // is refused, while no Muoto at all means image/png.
  auto optional = [&](const char* key, std::string fallback = {}) {
    const ProductKeys::Value value = keys.get(key);
    return value.file ? std::string(trimmed(value.text)) : fallback;
  };
  auto check = [&](bool good, const char* key, const char* what) {
    if (!good) problems.push_back(keys.problem(keys.get(key), key, what));
  };
  // An empty address passes, since an optional one may be left out and required reports an empty
  // Palvelu itself.
  auto webUrl = [&](const char* key, const std::string& url) {
    check(url.empty() || IsWebUrl(url), key, text::kNotWebUrl);
  };

  source.description = optional("Kuvaus");
  const ProductKeys::Value service = required("Palvelu");
  source.data.service = std::string(trimmed(service.text));
  if (service.file) webUrl("Palvelu", source.data.service);
  source.data.layer = std::string(trimmed(required("Taso").text));
  source.data.style = optional("Tyyli");
  source.capabilitiesUrl = optional("Ominaisuudet");
  webUrl("Ominaisuudet", source.capabilitiesUrl);
  const std::string version = optional("Versio", "1.3.0");
  check(version == "1.3.0" || version == "1.1.1", "Versio", text::kBadVersion);
  // An unknown version falls to 1.3.0 here, but the problem just recorded keeps the product out.
  source.version = version == "1.1.1" ? WmsVersion::V111 : WmsVersion::V130;
  source.crs = std::string(trimmed(required("Projektio").text));
  const ProductKeys::Value area = required("Alue");
  // When the key is missing, required has already said so, and a second message about its form
  // would add nothing.
  if (area.file) check(readArea(area.text, source.area), "Alue", text::kBadArea);
  const ProductKeys::Value size = required("Koko");
  if (size.file) check(readSize(std::string(trimmed(size.text)), source.width, source.height), "Koko", text::kBadSize);
  source.format = optional("Muoto", "image/png");
  check(std::any_of(std::begin(kFormats), std::end(kFormats), [&](const KnownFormat& f) { return source.format == f.mediaType; }),
        "Muoto", text::kBadFormat);
  const std::string step = optional("Väli", "5");
  check(readInt(step, source.stepMinutes) && source.stepMinutes > 0 && source.stepMinutes <= kLongestStepMinutes, "Väli",
        text::kBadStep);
  source.attribution = optional("Lähdeviite");
  source.about = optional("Tietoja");
  source.terms = optional("Käyttöehdot");
  if (const std::string layer = optional("TaustaTaso"); !layer.empty()) {
    // The background map comes from the product's own service unless TaustaPalvelu names another.
    source.background = MapRequest{optional("TaustaPalvelu", source.data.service), layer, optional("TaustaTyyli")};
    webUrl("TaustaPalvelu", source.background->service);
    source.backgroundAttribution = optional("TaustaLähdeviite");
  }
  if (source.description.empty()) source.description = source.data.layer;
  // The layer's name may have to serve as the description, so the problems get theirs only once
  // both have been read.
  for (std::size_t i = before; i < problems.size(); ++i) problems[i].description = source.description;
  return problems.size() == before;
}

// A value that is not a whole number above zero is passed over without a problem: the presets are
// tried next, then the fallback.
std::chrono::seconds secondsSetting(const SourceFile& user, const SourceFile& presets, const char* key,
                                    std::chrono::seconds fallback) {
  for (const SourceFile* file : {&user, &presets}) {
    if (!file->used) continue;
    const std::string text = platform::ProfileString(kSettingsSection, key, kAbsent, file->path);
    int value = 0;
    if (text != kAbsent && readInt(text, value) && value > 0) return std::chrono::seconds(value);
  }
  return fallback;
}

HttpSettings transferSettings(const SourceFile& user, const SourceFile& presets) {
  HttpSettings settings;
  settings.userAgent = text::kUserAgent;
  settings.connectTimeout = secondsSetting(user, presets, "Yhteysaika", settings.connectTimeout);
  settings.stallTimeout = secondsSetting(user, presets, "Jumiaika", settings.stallTimeout);
  settings.transferTimeout = secondsSetting(user, presets, "Siirtoaika", settings.transferTimeout);
  // The number of tries borrows the reader made for seconds. It is capped, so 50 in the file gives
  // 10.
  settings.attempts = static_cast<int>(
      std::min<long>(10, secondsSetting(user, presets, "Yritykset", std::chrono::seconds(settings.attempts)).count()));
  return settings;
}

}  // namespace

// The letter may be given in either case, since ReadSources stores them in upper case.
const Source* Sources::Find(char letter) const {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const Source& source : products)
    if (source.letter == upper) return &source;
  return nullptr;
}

// Gives the first problem recorded for the letter; later ones stay in the list.
const SourceProblem* Sources::ProblemOf(char letter) const {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const SourceProblem& problem : problems)
    if (problem.letter == upper) return &problem;
  return nullptr;
}

Sources ReadSources(const std::string& userFile, const std::string& presetFile) {
  const SourceFile user{userFile, readLines(userFile), true};
  // The switch is read from the user's file alone, and only the value 0 turns the presets off.
  // They then give neither products, settings nor problems.
  const bool presetsWanted = platform::ProfileString(kSettingsSection, kPresetsKey, "1", userFile) != "0";
  const SourceFile presets{presetFile, presetsWanted ? readLines(presetFile) : std::vector<FileLine>{}, presetsWanted};
  Sources sources;
  sources.transfer = transferSettings(user, presets);

  // Lines the profile functions would pass over without a word.
  for (const SourceFile* file : {&user, &presets})
    for (const FileLine& line : file->lines)
      if (line.malformed && line.section.starts_with(kProductPrefix))
        sources.problems.push_back({line.section.size() == kProductPrefix.size() + 1
                                        ? static_cast<char>(std::toupper(static_cast<unsigned char>(line.section.back())))
                                        : '?',
                                    "", file->path, line.number, text::kNotKeyValue});

  // The map holds each letter once, so a product found in both files is read once, and it puts the
  // products in the order of their letters.
  std::map<char, std::string> sections;  // letter → the section's name as written
  for (const SourceFile* file : {&user, &presets}) {
    if (!file->used) continue;
    for (const std::string& name : sectionsOf(file->path)) {
      const std::string folded = platform::FoldCase(name);
      if (!folded.starts_with(kProductPrefix)) continue;
      const std::string rest = name.substr(kProductPrefix.size());
      // A rest that is not exactly one character becomes ?, which isProductLetter refuses, so
      // tuote.AB is reported below.
      const char letter = rest.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))) : '?';
      if (!isProductLetter(letter)) {
        sources.problems.push_back({'?', "", file->path, lineOf(file->lines, name, ""), text::kBadSectionLetter});
        continue;
      }
      // The user's file is gone through first, so its spelling of the name is the one kept.
      sections.try_emplace(letter, name);
    }
  }
  for (const auto& [letter, section] : sections) {
    Source source;
    source.letter = letter;
    // ProblemOf also catches the malformed lines recorded before this loop, which readProduct does
    // not see: one such line keeps the product out even when its keys are all good.
    if (readProduct(ProductKeys(user, presets, section, letter), source, sources.problems) && !sources.ProblemOf(letter))
      sources.products.push_back(std::move(source));
    // Problems from the malformed lines were recorded before the description was known and get it
    // here.
    for (SourceProblem& problem : sources.problems)
      if (problem.letter == letter && problem.description.empty()) problem.description = source.description;
  }
  return sources;
}

// Both files have the same name; the directory tells the user's from the presets.
Sources ReadInstalledSources() {
  return ReadSources(platform::ProfilePath(kSourcesFileName), platform::ProgramDirectory() + "/" + kSourcesFileName);
}

}  // namespace verkkohaku
