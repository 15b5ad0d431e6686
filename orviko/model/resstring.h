// The program's text type. Every text of the program, whether loaded from the string library by
// number or built at run time, is a ResString. A text that cannot be had reads "# Error #"; a
// ResString never reads as null.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/core/wintypes.h"

// The string library that numbered texts come from; start-up sets it before any text is loaded.
void SetStringLibrary(HINSTANCE library);
HINSTANCE StringLibrary();

// Applied with ResString::Apply; code 1 clears the text.
struct StringManipulator {
  int code{0};
};
inline constexpr StringManipulator ClearText{1};

class ResString {
 public:
  // The shared empty text.
  ResString();
  // Text `number` of the string library; 0 is the empty text and loads nothing. A number the
  // library lacks gives "# Error #" and a notice naming the number.
  explicit ResString(int number);
  // A copy of `text` (null is the empty text).
  explicit ResString(const char* text);
  ResString(const ResString& other);
  ResString& operator=(const ResString& other);
  virtual ~ResString();

  virtual const char* Text() const;
  // Writable pointer to character i; grows the buffer to i + 2 first when i is beyond the
  // capacity. Null when the buffer cannot grow (the text is then unchanged).
  virtual char* At(std::size_t i);
  // Pointer to character min(i, capacity).
  virtual const char* CharAt(std::size_t i) const;
  virtual ResString& Assign(const ResString& other);
  virtual ResString& Assign(const char* text);
  // On a failed allocation the text stays as it was.
  virtual ResString& Append(const char* text);
  virtual ResString& AppendNumber(long number);
  virtual ResString& AppendNumber(int number);
  virtual ResString& AppendChar(char ch);
  virtual ResString& Apply(StringManipulator manipulator);
  // The storage routine: copies `text` (null is the empty text). On a failed allocation the
  // object reads "# Error #" and "FATAL ERROR: No space for string" is shown.
  virtual void Set(const char* text);

  // Makes room for n characters, the new ones NUL; false (text unchanged) when it cannot.
  bool Grow(std::size_t n);
  // Usable length of the buffer: text length + 2 after an assignment, 0 without a buffer.
  std::size_t Capacity() const { return capacity_; }

 private:
  void adopt(char* block, std::size_t capacity);
  void releaseBuffer();

  char* buffer_{nullptr};  // owned; null when the object reads as one of the shared texts
  std::size_t capacity_{0};
  bool failed_{false};  // without a buffer: reads "# Error #" instead of the empty text
};

// The printf-style formatting of wsprintf for texts of the string library, which are format
// strings taking their arguments by the placeholders they show (%s, %d, %ld, %c, %%, with the
// flags '-' and '0' and a width). Formatting is checked against the arguments given: a
// placeholder without an argument of its kind stays as written, so a text that does not match
// its caller can never read past the arguments.
class FormatArg {
 public:
  FormatArg(const char* text) : value_(text ? text : "") {}
  FormatArg(const ResString& text) : value_(text.Text()) {}
  FormatArg(std::string_view text) : value_(text) {}
  template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
  FormatArg(Number number) : value_(static_cast<long long>(number)) {}

  const std::variant<std::string_view, long long>& Value() const { return value_; }

 private:
  std::variant<std::string_view, long long> value_;
};

ResString FormatText(const char* format, std::span<const FormatArg> args);
inline ResString FormatText(const char* format, std::initializer_list<FormatArg> args) {
  return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}
