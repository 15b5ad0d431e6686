// The string table of a string library, exported as data under the name STRINGTABLE.
#pragma once

#include "platform/core/wintypes.h"

struct StringResource {
  unsigned id{0};
  const char* text{nullptr};  // UTF-8
};

struct StringTable {
  const StringResource* entries{nullptr};  // sorted by id
  unsigned count{0};
};

inline constexpr const char* kStringTableSymbol = "STRINGTABLE";

// Copies text `id` of the library into `buffer` (at most size - 1 bytes, never cutting a
// character) and returns the number of bytes copied; 0 when the library lacks the number.
int LoadString(HINSTANCE library, UINT id, char* buffer, int size);
