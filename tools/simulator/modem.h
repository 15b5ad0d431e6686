// A Hayes-style modem: AT commands in command mode (echoed), ATD to dial into the service,
// "+++" with a second of silence around it back to command mode while the call stays up,
// ATH or the host's hang-up ending the call with NO CARRIER.
#pragma once

#include <functional>
#include <string>

#include "tools/simulator/eventlog.h"
#include "tools/simulator/host.h"
#include "tools/simulator/line.h"
#include "tools/simulator/options.h"

namespace simulator {

class Modem {
 public:
  Modem(Line& line, EventLog& log, const Options& options);

  void receive(std::string_view bytes, Clock::time_point now);
  void tick(Clock::time_point now);
  Clock::time_point deadline(Clock::time_point now) const;
  // Called when a call has ended.
  void onHangUp(std::function<void()> handler) { hangUpHandler_ = std::move(handler); }

 private:
  enum class State { Command, Online, OnlineCommand };

  void commandByte(char c);
  void command(const std::string& text);
  void reply(const char* text);
  void dial(const std::string& number);
  void hangUp(const char* why);
  // The connection to the modem program ended: a call on it is over, and the next connection
  // finds the modem as it is after a reset.
  void lineEnded();
  void onlineBytes(std::string_view bytes, Clock::time_point now);

  Line& line_;
  EventLog& log_;
  const Options& options_;
  ServiceHost host_;
  State state_{State::Command};
  bool echo_{true};
  std::string typed_;
  // The escape: three '+' after a guard time of silence, then silence again.
  Clock::time_point lastInput_{};
  int pluses_{0};
  Clock::time_point escapeAt_{};
  bool hangUpRequested_{false};
  std::function<void()> hangUpHandler_;
};

}  // namespace simulator
