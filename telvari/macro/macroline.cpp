/*
 * Turns a macro file into commands in two stages. MacroFile hands out one line at a time as UTF-8
 * and counts the lines read since it was last reopened. ParseMacroLine splits a line at spaces
 * outside quotes, looks the first word up in the keyword table and makes a typed value of each
 * further word. The parser keeps nothing between lines: variables are only looked up, and the
 * result goes into the caller's command, which is reset first.
 */
#include "telvari/macro/macroline.h"

#include <iterator>

#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"

namespace telvari {

namespace {

// The position in this table is the Keyword value, so both must be kept in the same order; the
// assertion below compares only their sizes.
constexpr const char* kKeywordWords[] = {
    "",         "SET",      "GETINI", "TRANSMIT", "TRANSMITLF", "WAIT",  "WAITFOR", "TEST",
    "TESTZ",    "FAIL",     "SUCCESS", "ONFAIL",  "ONSUCCESS",  "GOTO",  "CALL",    "RETURN",
    "MESSAGE",  "TMESSAGE", "PROMPT",  ":",       "#",          "QUIT",  "END",
};
static_assert(std::size(kKeywordWords) == static_cast<std::size_t>(Keyword::End) + 1);

constexpr char kQuote = '"';

Keyword keywordOf(std::string_view word) {
  // The search skips entry 0, the empty word of Keyword::None. Words match exactly: "set" and
  // "#note" are no keywords, "SET" and "# note" are.
  for (std::size_t i = 1; i < std::size(kKeywordWords); ++i)
    if (word == kKeywordWords[i]) return static_cast<Keyword>(i);
  return Keyword::None;
}

// A word runs to the next space outside quotes; a quote switches quoting anywhere in it.
std::string_view nextWord(std::string_view line, std::size_t& position) {
  const std::size_t start = position;
  bool quoted = false;
  while (position < line.size() && (quoted || line[position] != ' ')) {
    if (line[position] == kQuote) quoted = !quoted;
    ++position;
  }
  return line.substr(start, position - start);
}

void skipSpaces(std::string_view line, std::size_t& position) {
  while (position < line.size() && line[position] == ' ') ++position;
}

bool opensUnclosedQuote(std::string_view word) {
  // A lone quote is let through and becomes an empty string in valueOfWord.
  return !word.empty() && word.front() == kQuote && word.size() > 1 && word.back() != kQuote;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading digits as a 32-bit number; longer numbers wrap as the fixed-width sum does.
std::int32_t leadingNumber(std::string_view word) {
  // Unsigned arithmetic makes the wrap well defined: 4294967297 gives 1.
  std::uint32_t value = 0;
  for (char c : word) {
    if (!isDigit(c)) break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return static_cast<std::int32_t>(value);
}

// The word's first character: the line is UTF-8, so a letter such as 'ä' takes two bytes.
std::string firstCharacter(std::string_view word) {
  const auto lead = static_cast<unsigned char>(word.front());
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A sequence that is cut short or broken yields its first byte alone, so nothing is read past
  // the word.
  if (length > word.size()) return std::string(1, word.front());
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(word[i]) & 0xC0) != 0x80) return std::string(1, word.front());
  return std::string(word.substr(0, length));
}

// The word must not be empty, and a quoted one must end in a quote, which ParseMacroLine has
// checked, so both quotes can be stripped. There are no negative literals: "-5" gives the
// character "-".
MacroValue valueOfWord(std::string_view word, const MacroVariables& variables) {
  const char first = word.front();
  if (first == kQuote)
    return MacroValue::makeString(word.size() == 1 ? std::string()
                                                   : std::string(word.substr(1, word.size() - 2)));
  if (isAsciiLetter(first)) return MacroValue::makeString(std::string(word));
  if (isDigit(first)) return MacroValue::makeNumber(leadingNumber(word));
  if (first == '$') return MacroValue::makeReference(variables.find(std::string(word.substr(1))));
  return MacroValue::makeCharacter(firstCharacter(word));
}

}  // namespace

const char* KeywordWord(Keyword keyword) { return kKeywordWords[static_cast<std::size_t>(keyword)]; }

std::string MacroFilePath(const std::string& fileName) {
  return platform::ResolveCaseInsensitive(platform::ToSlashes(fileName));
}

MacroFile::~MacroFile() { close(); }

bool MacroFile::open(const std::string& path) {
  close();
  path_ = path;
  return reopen();
}

bool MacroFile::reopen() {
  close();
  // The counter restarts with the file, because RETURN compares it with a line number counted from
  // the start.
  lineCounter_ = 0;
  file_ = platform::OpenInputStream(path_);
  return file_ != nullptr;
}

void MacroFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool MacroFile::readLine(std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  if (!file_) return false;
  int c = 0;
  while ((c = std::fgetc(file_)) != EOF && c != '\n') {
    // One byte more than the limit is kept to leave room for the '\r' removed below. The rest of
    // an overlong line is read and dropped, so that the next call starts on the next line.
    if (line.size() < kMaxLineLength + 1) line += static_cast<char>(c);
    else tooLong = true;
  }
  if (c == EOF) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLineLength) tooLong = true;
  ++lineCounter_;
  // Older macro files are Windows-1252; the program works in UTF-8.
  if (!platform::IsValidUtf8(line)) line = platform::Cp1252ToUtf8(line);
  return true;
}

const MacroValue& MacroCommand::parameter(std::size_t i) const {
  // Static, so that the reference returned for an absent parameter stays valid after the call.
  static const MacroValue empty;
  return i < parameters.size() ? parameters[i] : empty;
}

ParseResult ParseMacroLine(std::string_view line, const MacroVariables& variables,
                           MacroCommand& command) {
  command = MacroCommand{};
  std::size_t position = 0;
  const std::string_view first = nextWord(line, position);
  if (opensUnclosedQuote(first)) return ParseResult::NoLine;
  // Kept before the keyword is judged, because the report of an invalid command shows this word.
  command.firstWord = std::string(first);
  command.keyword = keywordOf(first);
  if (command.keyword == Keyword::None) return ParseResult::InvalidCommand;
  // Returning here lets a comment hold unbalanced quotes or more words than the parameter limit.
  if (command.keyword == Keyword::Comment) return ParseResult::Command;
  while (true) {
    // After this, either the line is used up or a word of at least one character follows, as
    // valueOfWord requires.
    skipSpaces(line, position);
    if (position >= line.size()) break;
    const std::string_view word = nextWord(line, position);
    if (opensUnclosedQuote(word)) return ParseResult::InvalidParameter;
    if (command.parameters.size() == kMaxParameters) return ParseResult::TooManyParameters;
    command.parameters.push_back(valueOfWord(word, variables));
  }
  return ParseResult::Command;
}

}  // namespace telvari
