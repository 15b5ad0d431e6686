// Product letters: one character names a product of the service, the first character of its
// image directory and of its file names.
#pragma once

#include "orviko/model/profilenames.h"
#include "orviko/model/resstring.h"

// Only an ASCII letter or digit names a product: such a letter is safe as a directory name
// and in the fetch list, whatever a product or settings file from the service holds.
inline bool IsProductLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// 'A' and 'B' (any case) name the service's bulletins: text products that are always asked for
// and filed, series or not, and shown as they arrive.
inline bool IsBulletinLetter(char c) { return c == 'A' || c == 'a' || c == 'B' || c == 'b'; }

// "Hakemisto" + "." + the letter: the product's retention and fetching settings.
inline ResString LetterSection(char letter) {
  ResString section(static_cast<int>(profilename::kDirectorySectionPrefix));
  section.AppendChar('.');
  section.AppendChar(letter);
  return section;
}
