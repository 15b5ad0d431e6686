// Macro files: reading them line by line and parsing a line into a keyword and its
// parameters.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "telvari/macro/macrovalue.h"

namespace telvari {

// The keywords in the order of their numbers (1 to 22).
enum class Keyword {
  None,
  Set,
  GetIni,
  Transmit,
  TransmitLf,
  Wait,
  WaitFor,
  Test,
  TestZ,
  Fail,
  Success,
  OnFail,
  OnSuccess,
  Goto,
  Call,
  Return,
  Message,
  TMessage,
  Prompt,
  Label,
  Comment,
  Quit,
  End,
};

// The keyword's word as written in macro files ("" for None).
const char* KeywordWord(Keyword keyword);

inline constexpr std::size_t kMaxLineLength = 2047;
inline constexpr std::size_t kMaxParameters = 20;

// Where a macro file name from the command line, the settings or the run dialog is found:
// backslashes are separators, and a name that does not exist as spelled is taken in another
// case.
std::string MacroFilePath(const std::string& fileName);

// A macro file opened for reading, with the count of lines read since it was last opened.
// Only a regular file opens: a named pipe or a device (/dev/zero) would hang or never end.
class MacroFile {
 public:
  MacroFile() = default;
  ~MacroFile();
  MacroFile(const MacroFile&) = delete;
  MacroFile& operator=(const MacroFile&) = delete;

  bool open(const std::string& path);
  // Opens the file again from its start; jumps find their targets this way.
  bool reopen();
  void close();

  // The next line without its line feed (and a carriage return before it); false at the end
  // of the file, and for a last line that has no line feed. `tooLong` tells that the line had
  // more than kMaxLineLength characters (the rest was read and dropped).
  bool readLine(std::string& line, bool& tooLong);
  int lineCounter() const { return lineCounter_; }

 private:
  std::string path_;
  std::FILE* file_{nullptr};
  int lineCounter_{0};
};

struct MacroCommand {
  Keyword keyword{Keyword::None};
  std::string firstWord;
  std::vector<MacroValue> parameters;

  std::size_t count() const { return parameters.size(); }
  // A parameter the line does not give is Empty.
  const MacroValue& parameter(std::size_t i) const;
};

enum class ParseResult {
  Command,
  EndOfFile,
  NoLine,             // the first word opens a quote it does not close: nothing is reported
  InvalidCommand,     // no keyword in the first column
  InvalidParameter,   // a parameter opens a quote it does not close
  LineTooLong,
  TooManyParameters,
};

// Parses one line (UTF-8). References ($name) are looked up in `variables` now and never
// create a variable.
ParseResult ParseMacroLine(std::string_view line, const MacroVariables& variables,
                           MacroCommand& command);

}  // namespace telvari
