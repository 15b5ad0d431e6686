/*
 * Converts between UTF-8 and Windows-1252 and prepares text for display and for comparing names.
 * Reading UTF-8 rests on decodeUtf8, whose 0 marks a bad sequence: IsValidUtf8 then gives up,
 * while Utf8ToCp1252 and VisibleText deal with that single byte and try again at the next.
 * FoldCase works on the bytes directly.
 */
#include "platform/core/textcodec.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// Windows-1252 0x80-0x9F; 0 marks the five bytes that have no character.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// U+20AC, for example, falls in the three-byte range and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 when it is not valid.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  // The lead byte's top bits give the length: 110 for two bytes, 1110 for three, 11110 for four. A
  // continuation byte (10) in this place matches none of them and is refused.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  // The shift leaves a mask for the lead byte's payload: for length 3 it is 0x0F, so E2
  // contributes 2.
  c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // The smallest code point for each length, indexed by length. A lower value is an overlong form,
  // such as C0 80 for U+0000, and is refused, as are the surrogates.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = decodeUtf8(bytes, i, c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char b : bytes) {
    char32_t c = b;
    // A byte without a character keeps its own number: 0x81 becomes U+0081, encoded C2 81.
    if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0) c = kHighControls[b - 0x80];
    appendUtf8(out, c);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(text, i, c);
    if (length == 0) {  // not UTF-8 after all: keep the byte
      out += text[i++];
      continue;
    }
    i += length;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char mapped = '?';
    // The position in the table gives the byte: U+20AC at index 0 becomes 0x80. The zeros in the
    // table cannot match, since c is at least 0x80 here.
    for (std::size_t k = 0; k < kHighControls.size(); ++k)
      if (kHighControls[k] == c) mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return out;
}

std::string DecodeLegacyText(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[8];
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = decodeUtf8(text, i, c);
    if (length == 0) {
      // Without the cast a negative char would be sign-extended and print as eight digits.
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i++]));
      out += escape;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
      out += escape;
    } else if (c >= 0x80 && c < 0xA0) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

// Both alphabets keep small letters 0x20 above their capitals, so the length never changes: C3 84
// becomes C3 A4. Going byte by byte works because A to Z never occur inside a multi-byte sequence.
std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(folded[i]);
    if (byte >= 'A' && byte <= 'Z') {
      folded[i] = static_cast<char>(byte + 0x20);
    } else if (byte == 0xC3 && i + 1 < folded.size()) {
      // The capitals are encoded C3 80 to C3 9E.
      const auto next = static_cast<unsigned char>(folded[i + 1]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97) folded[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return folded;
}

}  // namespace platform
