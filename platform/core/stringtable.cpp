/*
 * Finds a text in the table that a string library exports and copies it into the caller's buffer.
 * The search is binary, so an entry out of id order can be missed.
 */
#include "platform/core/stringtable.h"

#include <algorithm>
#include <cstring>

#include "platform/core/modules.h"

int LoadString(HINSTANCE library, UINT id, char* buffer, int size) {
  const auto* table = static_cast<const StringTable*>(GetProcAddress(library, kStringTableSymbol));
  if (!table || !buffer || size <= 0) return 0;
  const StringResource* end = table->entries + table->count;
  const StringResource* found = std::lower_bound(
      table->entries, end, id, [](const StringResource& entry, UINT n) { return entry.id < n; });
  // A failed lookup returns 0 without touching the buffer; an empty text also returns 0 but writes
  // the terminator.
  if (found == end || found->id != id || !found->text) return 0;
  std::size_t length = std::min<std::size_t>(std::strlen(found->text), size - 1);
  // Never end the copy inside a UTF-8 sequence.
  while (length > 0 && (static_cast<unsigned char>(found->text[length]) & 0xC0) == 0x80) --length;
  std::memcpy(buffer, found->text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}
