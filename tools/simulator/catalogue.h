// The service's products: the files of the product folder, each named by its product letter,
// and the choice of what to send for a fetch list ("c:NN:timestamp " items).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simulator {

struct FetchItem {
  char letter{0};
  int count{0};
  std::uint64_t newerThan{0};  // 14-digit time stamp as a number; 0 for everything
};

// The items of a fetch list; malformed items are left out.
std::vector<FetchItem> ParseFetchList(const std::string& text);

struct ProductFile {
  std::string name;
  std::string path;
  std::string timeStamp;  // 14 digits, local time without daylight saving
};

// For each item, the newest files of its letter that are newer than its time stamp, at most
// its count, oldest first; a file is sent once even when two items name its letter.
std::vector<ProductFile> ChooseFiles(const std::string& productFolder,
                                     const std::vector<FetchItem>& items);

}  // namespace simulator
