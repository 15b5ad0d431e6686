// What the receiver needs of the program around it: the line, the terminal, the history list,
// the status fields, the message loop and the user's stop requests.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "telvari/programmode.h"
#include "telvari/transfer/transferlimits.h"

namespace telvari {

class TransferHost {
 public:
  virtual ~TransferHost() = default;

  // One received character; false when none is waiting.
  virtual bool readByte(unsigned char& ch) = 0;
  // Characters have arrived that readByte has not taken yet.
  virtual bool inputWaiting() = 0;
  // The line is gone (a connection ended, a device went away): nothing more will arrive.
  virtual bool lineGone() = 0;
  // Sleeps a moment without looking at the line or the window, so that characters arriving
  // one at a time gather instead of waking the program one by one.
  virtual void pause(std::chrono::microseconds duration) = 0;
  virtual void sendBytes(std::string_view bytes) = 0;
  virtual void logLine(const std::string& text) = 0;
  // Shows a character of the service's text on the terminal (a line feed as carriage return
  // and line feed), as the terminal shows received characters.
  virtual void echo(unsigned char ch) = 0;
  virtual void showSpinner() = 0;
  virtual void showProgress(int percent) = 0;
  virtual void showCount(unsigned long number, unsigned long total) = 0;
  virtual bool pumpMessages(bool passQuit) = 0;
  virtual void waitForMessages() = 0;

  virtual ProgramMode mode() const = 0;
  virtual void setMode(ProgramMode mode) = 0;
  // The user asked to abort the transfer or to close the program.
  virtual bool stopRequested() const = 0;
  // A termination signal asked the program to end: it does not wait for the next packet.
  virtual bool terminationRequested() const = 0;
  virtual void clearAbortRequest() = 0;
  virtual void closeAfterTransferIfPending() = 0;
  // TELVARI.INI [Config] Hakemisto.
  virtual std::string downloadDirectory() const = 0;
  // TELVARI.INI [Config] MaxFileSize and TransferTimeout.
  virtual TransferLimits limits() const = 0;
};

}  // namespace telvari
