/*
 * Splits the head of a wrapped file into kind, name and content offset, and judges which names may
 * be used. ReadWrappedHeader calls readLine three times on one shared position, so the order of
 * the calls is the order of the lines. The kind depends on the string table, which holds the tags.
 * The name comes back raw and has to pass through PlainNewName before it serves as a file name.
 */
#include "orviko/fetch/wrappedfile.h"

#include <algorithm>
#include <cctype>

#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"

namespace tn = textnumber;

namespace {

constexpr std::size_t kMaxLineLength = 512;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr std::string_view kReceiverTemporary = "xfer.tmp";

struct KindTag {
  int text{0};  // the tag's number in the string table
  WrappedKind kind{WrappedKind::Image};
};

constexpr KindTag kKindTags[] = {
    {tn::kTagImage, WrappedKind::Image},
    {tn::kTagText, WrappedKind::Text},
    {tn::kTagBackground, WrappedKind::Background},
    {tn::kTagForeground, WrappedKind::Foreground},
    {tn::kTagSettings, WrappedKind::Settings},
    {tn::kTagProduct, WrappedKind::Product},
    {tn::kTagCatalogue, WrappedKind::Catalogue},
    {tn::kTagUpdate, WrappedKind::Update},
};

// Passing both ends makes texts of different length unequal, so "KZ_KUVAT" does not match
// "KZ_KUVA". The casts are needed because tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Reads one line from `at` on and moves `at` past it and its line end. A line of exactly the
// longest length still ends at its line end; only a longer one is cut.
std::string_view readLine(std::string_view bytes, std::size_t& at) {
  const std::size_t start = at;
  for (; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c == kLineFeed || c == kCarriageReturn) {
      // The step past the end is held to the size: with a carriage return as the last byte, `at`
      // would otherwise lie beyond the data and the next call's substr would throw.
      const std::string_view line = bytes.substr(start, at - start);
      // The byte after a carriage return goes with it.
      at = std::min(at + (c == kCarriageReturn ? 2 : 1), bytes.size());
      return line;
    }
    // Tested after the line end, so that a line of exactly 512 characters has its end taken too.
    if (at - start == kMaxLineLength) break;
  }
  // At the end of the data this gives what is left, which is empty for a missing line.
  return bytes.substr(start, at - start);
}

std::optional<WrappedKind> kindOf(std::string_view tag) {
  for (const KindTag& entry : kKindTags)
    if (equalsIgnoringCase(tag, ResString(entry.text).Text())) return entry.kind;
  return std::nullopt;
}

}  // namespace

WrappedHeader ReadWrappedHeader(std::string_view start) {
  WrappedHeader header;
  std::size_t at = 0;
  header.kind = kindOf(readLine(start, at));
  // The text is dropped, but the call must stay: it moves `at` to the name.
  readLine(start, at);
  header.newName = std::string(readLine(start, at));
  header.contentOffset = at;
  return header;
}

std::string PlainNewName(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  if (name.empty() || name.front() == '.' || IsTransferTemporaryName(name)) return {};
  const bool control = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || c == 127;
  });
  return control ? std::string() : std::string(name);
}

bool IsTransferTemporaryName(std::string_view name) {
  return (!name.empty() && name.front() == '.') || equalsIgnoringCase(name, kReceiverTemporary);
}
