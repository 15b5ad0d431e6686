// The fetch list that orviko writes into ORVIKO.INI [Tietoliikenne] Param before it starts the
// fetch command: one word "c:nn:stamp" per product letter, each followed by a space. The count
// is how many files the product wants at most, the stamp (14 digits, local time) that of the
// newest file already received, or "0".
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verkkohaku {

// The catalogue and product files travel under this letter.
inline constexpr char kCatalogueLetter = '^';
// The letters every fetch list holds whatever the series: bulletins (A, B), the catalogue (^)
// and update packages (_).
inline bool IsFixedLetter(char letter) { return letter == 'A' || letter == 'B' || letter == kCatalogueLetter || letter == '_'; }

struct FetchItem {
  char letter{'?'};
  int count{0};
  std::string stamp;  // as written: "0" or 14 digits
  // The time the stamp names; nothing for "0" (nothing received yet).
  std::optional<std::time_t> newestReceived;
};

struct FetchList {
  std::vector<FetchItem> items;
  std::vector<std::string> unreadWords;  // words of another form, left out

  const FetchItem* Find(char letter) const;
};

FetchList ParseFetchList(std::string_view param);

}  // namespace verkkohaku
