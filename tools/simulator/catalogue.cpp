/*
 * Answers fetch requests from a folder of product files. A request text is parsed into items of
 * letter, count and time stamp; each item then picks the newest matching files, and the contents
 * of a chosen file are read from disk only when asked for. Files in specially named subfolders are
 * sent wrapped, with a short text header before their bytes. Time stamps are digit strings,
 * compared both as text and as numbers.
 */
#include "tools/simulator/catalogue.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/core/dostime.h"
#include "platform/core/timestamp.h"

namespace simulator {

namespace {

// An empty string is refused, so the number conversions never get one.
bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool sameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

}  // namespace

// Reads words such as K:2:1500, meaning at most 2 files of letter K newer than stamp 1500. Words
// of another form are skipped and the rest still count.
std::vector<FetchItem> ParseFetchList(const std::string& text) {
  std::vector<FetchItem> items;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // The search starts after the first colon; in K:2:1500 it finds position 3.
    const std::size_t second = word.find(':', 2);
    if (word.size() < 5 || word[1] != ':' || second == std::string::npos) continue;
    const std::string count = word.substr(2, second - 2);
    const std::string stamp = word.substr(second + 1);
    // At most 14 digits always fit the 64-bit stamp.
    if (!allDigits(count) || !allDigits(stamp) || stamp.size() > 14) continue;
    items.push_back({word[0], std::stoi(count), std::stoull(stamp)});
  }
  return items;
}

namespace {

struct WrapKind {
  const char* tag{""};
  char letter{0};  // 0: the first letter of the file's name
};

constexpr WrapKind kWrapKinds[] = {
    {"KZ_KUVA", 0}, {"KZ_TEKSTI", 0}, {"KZ_TAUSTA", 0}, {"KZ_EDUSTA", 0},
    {"KZ_INI", '^'}, {"KZ_TUOTE", '^'}, {"KZ_LUETTELO", '^'}, {"KZ_ASENNUS", '_'},
};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Matches a folder name in any letter case, so the tags in the table must be upper case. Null
// means an ordinary folder.
const WrapKind* wrapKindNamed(const std::string& folder) {
  for (const WrapKind& kind : kWrapKinds)
    if (upper(folder) == kind.tag) return &kind;
  return nullptr;
}

// The regular files of `folder` as products: sent as they are, or wrapped as `kind`.
void addFiles(const std::filesystem::path& folder, const WrapKind* kind, std::vector<ProductFile>& files) {
  // With an error code, a folder that cannot be opened yields no entries instead of an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::time_t time = 0;
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(error) || !platform::FileModificationTime(entry.path().string(), time)) continue;
    ProductFile file;
    file.name = name;
    file.path = entry.path().string();
    file.timeStamp = platform::FormatTimeStamp(time);
    file.letter = name[0];
    if (kind) {
      file.wrapTag = kind->tag;
      file.newName = name;
      // The tag in front keeps a wrapped file apart from a plain one of the same name: k1.gif in
      // KZ_KUVA becomes KZ_KUVA.k1.gif, while newName stays k1.gif.
      file.name = file.wrapTag + "." + name;
      if (kind->letter) file.letter = kind->letter;
    }
    files.push_back(std::move(file));
  }
}

}  // namespace

std::vector<ProductFile> ChooseFiles(const std::string& productFolder,
                                     const std::vector<FetchItem>& items) {
  namespace fs = std::filesystem;
  std::vector<ProductFile> all;
  addFiles(productFolder, nullptr, all);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(productFolder, error))
    if (const WrapKind* kind = wrapKindNamed(entry.path().filename().string()); kind && entry.is_directory(error))
      addFiles(entry.path(), kind, all);
  // Oldest first, with the name settling ties, since directories list their entries in no fixed
  // order. Comparing stamps as text follows time only while they are equally long.
  std::sort(all.begin(), all.end(), [](const ProductFile& a, const ProductFile& b) {
    return a.timeStamp != b.timeStamp ? a.timeStamp < b.timeStamp : a.name < b.name;
  });

  std::vector<ProductFile> chosen;
  // Names already chosen, so that two items with the same letter do not send a file twice.
  std::set<std::string> taken;
  for (const FetchItem& item : items) {
    std::vector<const ProductFile*> newer;
    for (const ProductFile& file : all)
      if (sameLetter(file.letter, item.letter) && std::stoull(file.timeStamp) > item.newerThan &&
          !taken.count(file.name))
        newer.push_back(&file);
    // Keeps the newest files, which are at the end: with 5 candidates and a count of 2 it starts
    // at index 3. A count of 0 takes none.
    const std::size_t first = newer.size() > static_cast<std::size_t>(item.count)
                                  ? newer.size() - static_cast<std::size_t>(item.count)
                                  : 0;
    for (std::size_t i = first; i < newer.size(); ++i) {
      taken.insert(newer[i]->name);
      chosen.push_back(*newer[i]);
    }
  }
  return chosen;
}

// A wrapped file gets three header lines, each ending in CR LF: the tag, a fixed sender word and
// the name. A file that cannot be opened contributes no bytes.
std::string FileContents(const ProductFile& file) {
  std::ifstream in(file.path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (file.wrapTag.empty()) return bytes;
  return file.wrapTag + "\r\nservicesim\r\n" + file.newName + "\r\n" + bytes;
}

}  // namespace simulator
