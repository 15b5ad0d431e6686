// What the macro interpreter needs of the program around it: the history list, the line, the
// message loop and the dialogs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "telvari/programmode.h"
#include "telvari/receivequeue.h"

namespace telvari {

class MacroHost {
 public:
  virtual ~MacroHost() = default;

  virtual void logLine(const std::string& text) = 0;         // "< text >"
  virtual void addHistoryLine(const std::string& text) = 0;  // as it is
  virtual void sendBytes(std::string_view bytes) = 0;        // Windows-1252 bytes
  // Dispatches pending messages and polls the line; true once the program is quitting.
  virtual bool pumpMessages(bool passQuit) = 0;
  // Sleeps until a message, a timer or a character arrives.
  virtual void waitForMessages() = 0;
  virtual ReceiveQueue& receiveQueue() = 0;

  virtual ProgramMode mode() const = 0;
  virtual void setMode(ProgramMode mode) = 0;
  virtual void showMacroCaption(bool running) = 0;
  // Switches the menu between its macro state (settings and the run command grayed, the stop
  // command enabled) and its normal state.
  virtual void showMacroMenus(bool running) = 0;
  virtual void requestQuit() = 0;              // QUIT: the program closes after the macro
  virtual void closeAfterMacroIfPending() = 0;  // a close asked for during the run happens now

  // The run dialog: the chosen file name, or none.
  virtual std::optional<std::string> chooseMacroFile() = 0;
  // The prompt dialog: the user's input after OK, `current` after Cancel. `masked` hides the
  // characters typed.
  virtual std::string prompt(const std::string& text, const std::string& current, bool masked) = 0;
  // The message dialog that closes itself after `milliseconds` unless the user closes it first.
  virtual void timedMessage(const std::string& text, int milliseconds) = 0;
  virtual void message(const std::string& text) = 0;
};

}  // namespace telvari
