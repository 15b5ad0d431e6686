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
  std::string name;       // the name it is sent under
  std::string path;
  std::string timeStamp;  // 14 digits, local time without daylight saving
  char letter{0};         // the product letter it is sent for
  // A file of a kind folder (KZ_KUVA ... KZ_ASENNUS) goes out wrapped: the folder's name as
  // the first line, the file's own name as the third, then its bytes.
  std::string wrapTag;
  std::string newName;
};

// The product folder holds the files the service sends as they are, named by product letter
// and time code, and kind folders named by the eight tags of wrapped files, whose files are
// sent wrapped under the name TAG.NAME. A wrapped catalogue, product or settings file is sent
// for the letter '^', an update package for '_', any other for the first letter of its name.
// For each item, the newest files of its letter that are newer than its time stamp, at most
// its count, oldest first; a file is sent once even when two items name its letter.
std::vector<ProductFile> ChooseFiles(const std::string& productFolder,
                                     const std::vector<FetchItem>& items);

// The bytes that go out for a file: the file itself, or wrapped.
std::string FileContents(const ProductFile& file);

}  // namespace simulator
