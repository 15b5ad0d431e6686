#include "orviko/model/resstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "orviko/model/messagedisplay.h"
#include "platform/core/modules.h"
#include "platform/core/stringtable.h"

namespace {

constexpr char kEmptyText[] = "";
constexpr char kErrorText[] = "# Error #";

// A text of the string library has at most 255 characters with its NUL. Texts are UTF-8, so the
// buffer counts characters, not bytes: a Finnish text is longer in bytes and is never cut.
constexpr int kLoadBufferBytes = 4 * 255;

HINSTANCE stringLibrary = 0;

// The notices of this file name the string library in their caption and must work while the
// program is short of memory, so they are plain message boxes.
void showLibraryNotice(const std::string& text) {
  ShowPlainBox(PlainBox::LibraryNotice, GetModuleFileName(stringLibrary).c_str(), text.c_str());
}

char* allocateChars(std::size_t count) { return new (std::nothrow) char[count]; }

}  // namespace

void SetStringLibrary(HINSTANCE library) { stringLibrary = library; }

HINSTANCE StringLibrary() { return stringLibrary; }

ResString::ResString() = default;

ResString::ResString(int number) {
  if (number == 0) return;
  char loaded[kLoadBufferBytes];
  if (LoadString(stringLibrary, static_cast<UINT>(number), loaded, sizeof loaded) > 0) {
    Set(loaded);
    return;
  }
  failed_ = true;
  char notice[64];
  std::snprintf(notice, sizeof notice, "%s : #%d", "Can't find resource string", number);
  showLibraryNotice(notice);
}

ResString::ResString(const char* text) { Set(text); }

ResString::ResString(const ResString& other) { Set(other.Text()); }

ResString& ResString::operator=(const ResString& other) { return Assign(other); }

ResString::~ResString() { releaseBuffer(); }

const char* ResString::Text() const {
  if (buffer_) return buffer_;
  return failed_ ? kErrorText : kEmptyText;
}

char* ResString::At(std::size_t i) {
  if (i >= capacity_ && !Grow(i + 2)) return nullptr;
  return buffer_ + i;
}

const char* ResString::CharAt(std::size_t i) const { return Text() + std::min(i, capacity_); }

ResString& ResString::Assign(const ResString& other) {
  Set(other.Text());
  return *this;
}

ResString& ResString::Assign(const char* text) {
  Set(text);
  return *this;
}

ResString& ResString::Append(const char* text) {
  if (!text || !*text) return *this;
  const std::size_t oldLength = std::strlen(Text());
  const std::size_t addedLength = std::strlen(text);
  const std::size_t length = oldLength + addedLength;
  char* block = allocateChars(length + 3);
  if (!block) return *this;
  std::memcpy(block, Text(), oldLength);
  std::memcpy(block + oldLength, text, addedLength);
  std::memset(block + length, 0, 3);
  adopt(block, length + 2);
  return *this;
}

ResString& ResString::AppendNumber(long number) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", number);
  return Append(digits);
}

ResString& ResString::AppendNumber(int number) { return AppendNumber(static_cast<long>(number)); }

ResString& ResString::AppendChar(char ch) {
  const char text[2] = {ch, '\0'};
  return Append(text);
}

ResString& ResString::Apply(StringManipulator manipulator) {
  if (manipulator.code == ClearText.code) Set(nullptr);
  return *this;
}

void ResString::Set(const char* text) {
  if (buffer_ && text == buffer_) return;
  if (!text) text = kEmptyText;
  // The new block is filled before the old one is freed, so a text taken from inside this
  // object's own buffer is copied intact.
  const std::size_t length = std::strlen(text);
  char* block = allocateChars(length + 3);
  if (!block) {
    releaseBuffer();
    capacity_ = 0;
    failed_ = true;
    showLibraryNotice("FATAL ERROR: No space for string");
    return;
  }
  std::memcpy(block, text, length);
  std::memset(block + length, 0, 3);
  adopt(block, length + 2);
}

bool ResString::Grow(std::size_t n) {
  if (capacity_ >= n) return true;
  // One character more than the capacity, so that the text stays NUL-ended even when all n
  // characters are written and CharAt(capacity) stays inside the block.
  char* block = n < SIZE_MAX ? allocateChars(n + 1) : nullptr;
  if (!block) return false;
  const std::size_t length = std::min(std::strlen(Text()), n);
  std::memcpy(block, Text(), length);
  std::memset(block + length, 0, n + 1 - length);
  adopt(block, n);
  return true;
}

void ResString::adopt(char* block, std::size_t capacity) {
  releaseBuffer();
  buffer_ = block;
  capacity_ = capacity;
  failed_ = false;
}

void ResString::releaseBuffer() {
  delete[] buffer_;
  buffer_ = nullptr;
}

namespace {

struct Placeholder {
  bool leftAlign{false};
  bool zeroPad{false};
  std::size_t width{0};
  char conversion{'\0'};
};

// Padding beyond this is a broken text, not a layout; it is cut rather than allocated.
constexpr std::size_t kWidestField = 255;

// Reads the placeholder that begins after a '%'; `p` is left after it.
Placeholder readPlaceholder(const char*& p) {
  Placeholder placeholder;
  for (;; ++p) {
    if (*p == '-') placeholder.leftAlign = true;
    else if (*p == '0') placeholder.zeroPad = true;
    else break;
  }
  for (; *p >= '0' && *p <= '9'; ++p)
    placeholder.width = std::min(placeholder.width * 10 + (*p - '0'), kWidestField);
  while (*p == 'l') ++p;
  if (*p) placeholder.conversion = *p++;
  return placeholder;
}

std::string convertNumber(char conversion, long long value) {
  // Unsigned conversions show the value as a 32-bit unsigned number, as a "long" is here.
  const auto asUnsigned = static_cast<unsigned long>(value & 0xFFFFFFFF);
  char digits[32] = {};
  switch (conversion) {
    case 'd':
    case 'i': std::snprintf(digits, sizeof digits, "%lld", value); break;
    case 'u': std::snprintf(digits, sizeof digits, "%lu", asUnsigned); break;
    case 'x': std::snprintf(digits, sizeof digits, "%lx", asUnsigned); break;
    case 'X': std::snprintf(digits, sizeof digits, "%lX", asUnsigned); break;
    case 'c': digits[0] = static_cast<char>(value); break;
  }
  return digits;
}

// The argument's text for the placeholder, or nothing when the argument is of the wrong kind.
std::optional<std::string> convert(const Placeholder& placeholder, const FormatArg& arg) {
  if (placeholder.conversion == '\0') return std::nullopt;
  const auto* text = std::get_if<std::string_view>(&arg.Value());
  const auto* number = std::get_if<long long>(&arg.Value());
  if (placeholder.conversion == 's') {
    if (!text) return std::nullopt;
    return std::string(*text);
  }
  if (!number || !std::strchr("diuxXc", placeholder.conversion)) return std::nullopt;
  return convertNumber(placeholder.conversion, *number);
}

void appendPadded(std::string& out, const Placeholder& placeholder, const std::string& field) {
  if (field.size() >= placeholder.width) {
    out += field;
  } else if (placeholder.leftAlign) {
    out += field;
    out.append(placeholder.width - field.size(), ' ');
  } else if (placeholder.zeroPad && !std::strchr("sc", placeholder.conversion)) {
    const std::size_t sign = !field.empty() && field[0] == '-' ? 1 : 0;
    out.append(field, 0, sign);
    out.append(placeholder.width - field.size(), '0');
    out.append(field, sign);
  } else {
    out.append(placeholder.width - field.size(), ' ');
    out += field;
  }
}

}  // namespace

ResString FormatText(const char* format, std::span<const FormatArg> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = format ? format : ""; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    const Placeholder placeholder = readPlaceholder(p);
    // Each placeholder takes the next argument, so the arguments keep their places even when
    // one of them does not suit its placeholder.
    std::optional<std::string> field;
    if (next != args.end()) field = convert(placeholder, *next++);
    if (field) appendPadded(out, placeholder, *field);
    else out.append(start, p);
  }
  return ResString(out.c_str());
}
