// The macro file reader and line parser on arbitrary bytes, as the interpreter reads a macro
// file: every line read is parsed, and every parameter of a command is converted to a number
// and a text. What the reader hands on is UTF-8 of a bounded length, and a command holds at
// most its parameter limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/textcodec.h"
#include "telvari/macro/macroline.h"
#include "testsupport/fuzzinput.h"

namespace {

// Two variables exist, so that references find something as well as nothing.
telvari::MacroVariables& Variables() {
  static telvari::MacroVariables variables([](telvari::TextId) {});
  static const bool filled = [] {
    variables.store(variables.findOrCreate("name"), telvari::MacroValue::makeString("value"));
    variables.store(variables.findOrCreate("count"), telvari::MacroValue::makeNumber(42));
    return true;
  }();
  (void)filled;
  return variables;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  telvari::MacroFile file;
  if (!file.open(fuzzing::InputFile(data, size))) return 0;
  const telvari::MacroVariables& variables = Variables();
  std::string line;
  bool tooLong = false;
  while (file.readLine(line, tooLong)) {
    // A Windows-1252 line may grow by its conversion, never past three bytes a character.
    Check(platform::IsValidUtf8(line) && line.size() <= 3 * (telvari::kMaxLineLength + 1));
    telvari::MacroCommand command;
    if (telvari::ParseMacroLine(line, variables, command) != telvari::ParseResult::Command) continue;
    Check(command.count() <= telvari::kMaxParameters);
    for (const telvari::MacroValue& value : command.parameters) {
      (void)variables.numberOf(value);
      (void)variables.textOf(value);
    }
  }
  return 0;
}
