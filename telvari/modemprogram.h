// The modem program: its main window, the serial port, the terminal, the macro interpreter and
// the transfer, tied together by one thread's message loop. Serial input is polled every
// 100 ms and whenever the loop has nothing else to do.
#pragma once

#include <memory>
#include <string>

#include <QTimer>

#include "telvari/commandline.h"
#include "telvari/macro/macrohost.h"
#include "telvari/macro/macrointerpreter.h"
#include "telvari/receivequeue.h"
#include "telvari/settings.h"
#include "telvari/statustext.h"
#include "telvari/terminalscreen.h"
#include "telvari/transfer/transferhost.h"

namespace telvari {

class MainWindow;

class ModemProgram final : public MacroHost, public TransferHost {
 public:
  ModemProgram();
  ~ModemProgram() override;

  // Shows the window, sets up the port, runs the start-up macro and then the message loop
  // until the program quits; returns the exit status.
  int run(const StartupCommand& command);

  MainWindow& window() const { return *window_; }
  const TerminalScreen& screen() const { return screen_; }
  const PortSettings& portSettings() const { return port_; }
  MacroInterpreter& macros() { return macros_; }

  // The port set-up: with `readSettings` from TELVARI.INI, otherwise with the values of the
  // communications dialog. False when the port could not be opened or set (after telling
  // the user); the program then goes on without a port.
  bool setUpPort(bool readSettings);
  // WM_CLOSE: a macro or transfer finishes first; then the End macro (automatic mode only)
  // and the end of the message loop.
  void closeRequested();
  // A termination signal: the close as above, without waiting for anyone. A running macro
  // stops at its next line or wait, open dialogs are cancelled and no more are shown (a
  // prompt keeps the value it shows), and the End macro gets a short time of its own.
  void terminate();
  void command(int id);
  void typed(unsigned char byte);
  // Reads and handles everything the port has received.
  void pollPort();

  // MacroHost and TransferHost
  void logLine(const std::string& text) override;
  void addHistoryLine(const std::string& text) override;
  void sendBytes(std::string_view bytes) override;
  bool pumpMessages(bool passQuit) override;
  void waitForMessages() override;
  ReceiveQueue& receiveQueue() override { return receiveQueue_; }
  ProgramMode mode() const override { return mode_; }
  void setMode(ProgramMode mode) override { mode_ = mode; }
  void showMacroCaption(bool running) override;
  void showMacroMenus(bool running) override;
  void requestQuit() override { quitPending_ = true; }
  void closeAfterMacroIfPending() override { postCloseIfPending(); }
  std::optional<std::string> chooseMacroFile() override;
  std::string prompt(const std::string& text, const std::string& current, bool masked) override;
  void timedMessage(const std::string& text, int milliseconds) override;
  void message(const std::string& text) override;

  bool readByte(unsigned char& ch) override;
  bool inputWaiting() override;
  bool lineGone() override;
  void pause(std::chrono::microseconds duration) override;
  void echo(unsigned char ch) override { showReceived(ch); }
  void showSpinner() override;
  void showProgress(int percent) override;
  void showCount(unsigned long number, unsigned long total) override;
  bool stopRequested() const override { return abortRequested_ || quitPending_; }
  bool terminationRequested() const override { return terminating_; }
  void clearAbortRequest() override { abortRequested_ = false; }
  void closeAfterTransferIfPending() override { postCloseIfPending(); }
  std::string downloadDirectory() const override { return downloadDirectory_; }
  TransferLimits limits() const override { return transferLimits_; }

 private:
  void handleReceived(unsigned char ch);
  void showReceived(unsigned char ch);
  void enterTransfer();
  void postCloseIfPending();
  void postQuit(int exitCode);
  void closePort();
  void showPortError(const std::string& text);
  void keepWindowLive();
  void updateMenus();

  PortSettings port_;
  int commId_{-1};
  TerminalScreen screen_;
  ReceiveQueue receiveQueue_;
  std::string trigger_;
  std::size_t triggerMatch_{0};
  std::string downloadDirectory_;
  TransferLimits transferLimits_;
  Spinner spinner_;

  ProgramMode mode_{ProgramMode::Terminal};
  bool closing_{false};
  bool quitPending_{false};
  bool abortRequested_{false};
  bool autoMode_{false};
  bool pollBusy_{false};
  bool sendBusy_{false};
  bool quitPosted_{false};
  bool terminating_{false};
  int exitCode_{0};

  std::unique_ptr<MainWindow> window_;
  MacroInterpreter macros_;
  QTimer pollTimer_;   // timer 200
  QTimer heartbeat_;   // wakes a wait while no port timer runs
  QTimer endMacroLimit_;  // stops the End macro of a close that a signal asked for
};

}  // namespace telvari
