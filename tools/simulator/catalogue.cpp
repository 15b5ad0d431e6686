#include "tools/simulator/catalogue.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

#include "platform/core/dostime.h"
#include "platform/core/timestamp.h"

namespace simulator {

namespace {

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool sameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

}  // namespace

std::vector<FetchItem> ParseFetchList(const std::string& text) {
  std::vector<FetchItem> items;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    const std::size_t second = word.find(':', 2);
    if (word.size() < 5 || word[1] != ':' || second == std::string::npos) continue;
    const std::string count = word.substr(2, second - 2);
    const std::string stamp = word.substr(second + 1);
    if (!allDigits(count) || !allDigits(stamp) || stamp.size() > 14) continue;
    items.push_back({word[0], std::stoi(count), std::stoull(stamp)});
  }
  return items;
}

std::vector<ProductFile> ChooseFiles(const std::string& productFolder,
                                     const std::vector<FetchItem>& items) {
  namespace fs = std::filesystem;
  std::vector<ProductFile> all;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(productFolder, error)) {
    std::time_t time = 0;
    if (!entry.is_regular_file(error) || !platform::FileModificationTime(entry.path().string(), time))
      continue;
    all.push_back({entry.path().filename().string(), entry.path().string(), platform::FormatTimeStamp(time)});
  }
  std::sort(all.begin(), all.end(), [](const ProductFile& a, const ProductFile& b) {
    return a.timeStamp != b.timeStamp ? a.timeStamp < b.timeStamp : a.name < b.name;
  });

  std::vector<ProductFile> chosen;
  std::set<std::string> taken;
  for (const FetchItem& item : items) {
    std::vector<const ProductFile*> newer;
    for (const ProductFile& file : all)
      if (sameLetter(file.name[0], item.letter) && std::stoull(file.timeStamp) > item.newerThan &&
          !taken.count(file.name))
        newer.push_back(&file);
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

}  // namespace simulator
