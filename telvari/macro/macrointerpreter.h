// The interpreter of macro files: one line at a time from the open file, after a pause of
// MacroDelay; jumps read the file again from its start.
#pragma once

#include <array>
#include <string>

#include "telvari/macro/macrohost.h"
#include "telvari/macro/macroline.h"
#include "telvari/macro/macrovalue.h"

namespace telvari {

class MacroInterpreter {
 public:
  explicit MacroInterpreter(MacroHost& host);

  // Runs the macro file `fileName` (the run dialog asks for one when it is empty). Returns
  // failure at once while a macro runs or the program is not in terminal mode; success when
  // no file was chosen or the file cannot be opened; otherwise success when the macro ended
  // through END or QUIT, or was stopped, with FailFlag clear.
  bool run(const std::string& fileName);

  bool running() const { return busy_; }
  // The user's stop: honoured at the next wait or line.
  void requestStop();

 private:
  enum class Ending { None, Command, Stopped, EndOfFile, Error };

  // `fileName`, or the one the user chooses when it is empty; false when none opens.
  bool openMacroFile(const std::string& fileName);
  void beginRun();
  // One command a step, each after the delay, until the macro ends or is stopped.
  void runCommands(std::int32_t delay);
  // Leaves the macro mode whichever way the run ended; a stop clears FailFlag.
  void endRun();
  void execute();
  // True when the command has `count` parameters; otherwise logs `complaint`.
  bool hasParameters(std::size_t count, TextId complaint);
  void jumpTakingFlag(bool taken);
  ParseResult readCommand();
  void reportParseResult(ParseResult result);
  void logText(TextId id);
  std::string historyLine() const;

  void set();
  MacroValue combinedValue();
  void getIni();
  void transmit(bool lineFeed);
  void wait();
  void waitFor();
  void jump(bool allowEmptyLabel);
  void call();
  void returnFromCall();
  void showMessage();
  void showTimedMessage();
  void promptUser();

  // Waits `tenths` tenths of a second or until a stop request; pumps messages meanwhile.
  void waitTenths(std::int32_t tenths);

  MacroHost& host_;
  MacroVariables variables_;
  MacroFile file_;
  MacroCommand command_;
  std::array<int, 100> callStack_{};
  std::size_t callDepth_{0};
  int failFlag_{0};
  bool busy_{false};
  bool stopRequested_{false};
  Ending ending_{Ending::None};
};

// A wait of `tenths` tenths of a second in milliseconds. Waits are held in 32 bits, not in the
// 16 bits of the old timer interface: a WAITFOR 700 waits 70 seconds rather than 4.5 (70000
// cut to 16 bits). Negative waits are none; the longest is about 24 days.
int WaitMilliseconds(std::int32_t tenths);

// Key names whose values are passwords ("Salasana", "Password"...), compared without regard
// to case; a prompt text that names a password makes the prompt masked.
bool NamesPassword(const std::string& text);

}  // namespace telvari
