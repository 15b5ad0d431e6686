/*
 * Splits the fetch list at spaces and turns each word into an item. A word of another form is set
 * aside in unreadWords, so it does not cost the rest of the list.
 */
#include "verkkohaku/fetchlist.h"

#include <cctype>
#include <charconv>

#include "platform/core/timestamp.h"

namespace verkkohaku {

namespace {

// "c:nn:stamp": one character, a count of digits, and a stamp of digits.
std::optional<FetchItem> parseWord(std::string_view word) {
  // The shortest word, such as "A:5:0", has five characters.
  if (word.size() < 5 || word[1] != ':') return std::nullopt;
  const std::size_t second = word.find(':', 2);
  if (second == std::string_view::npos) return std::nullopt;
  FetchItem item;
  item.letter = word[0];
  const std::string_view count = word.substr(2, second - 2);
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), item.count);
  // The number must fill the whole field: "5x" stops early, an empty count or one too large for
  // int gives an error, and "-1" parses but is refused.
  if (error != std::errc() || end != count.data() + count.size() || item.count < 0) return std::nullopt;
  item.stamp = std::string(word.substr(second + 1));
  // Returns with newestReceived empty, which means nothing has been received yet.
  if (item.stamp == "0") return item;
  if (item.stamp.size() != platform::kTimeStampDigits) return std::nullopt;
  item.newestReceived = platform::TimeFromTimeStamp(item.stamp);
  if (!item.newestReceived) return std::nullopt;
  return item;
}

}  // namespace

const FetchItem* FetchList::Find(char letter) const {
  // toupper needs a value in the range of unsigned char. When a letter occurs twice, the first
  // item is returned.
  const auto folded = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  for (const FetchItem& item : items)
    if (folded(item.letter) == folded(letter)) return &item;
  return nullptr;
}

FetchList ParseFetchList(std::string_view param) {
  FetchList list;
  std::size_t at = 0;
  while (at < param.size()) {
    const std::size_t start = param.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    // The last word may have no space after it; find then gives npos, and the minimum turns that
    // into the end of the text.
    const std::size_t end = std::min(param.find(' ', start), param.size());
    const std::string_view word = param.substr(start, end - start);
    if (auto item = parseWord(word)) list.items.push_back(std::move(*item));
    else list.unreadWords.emplace_back(word);
    at = end;
  }
  return list;
}

}  // namespace verkkohaku
