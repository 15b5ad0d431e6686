// The weather service's host as the modem program meets it after CONNECT: the login
// dialogue, the prompt "HAKU>" and its commands:
//   HAE <fetch list>   send the files the list asks for with the packet protocol
//   LOPETA             log out; the host hangs up
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/simulator/catalogue.h"
#include "tools/simulator/eventlog.h"
#include "tools/simulator/line.h"
#include "tools/simulator/options.h"
#include "tools/simulator/sender.h"

namespace simulator {

class ServiceHost {
 public:
  ServiceHost(Line& line, EventLog& log, const Options& options, std::function<void()> hangUp)
      : line_(line), log_(log), options_(options), hangUp_(std::move(hangUp)) {}

  void connected();
  void receive(std::string_view bytes, Clock::time_point now);
  void tick(Clock::time_point now);
  bool hasDeadline() const { return sender_ != nullptr; }
  Clock::time_point deadline() const;

 private:
  enum class State { User, Password, Prompt, Transfer };

  void lineTyped(const std::string& text, Clock::time_point now);
  void command(const std::string& text, Clock::time_point now);
  void prompt();
  void addDemoFrames(const std::vector<FetchItem>& items);

  Line& line_;
  EventLog& log_;
  const Options& options_;
  std::function<void()> hangUp_;
  State state_{State::User};
  std::string typed_;
  std::string user_;
  int failedLogins_{0};
  bool lastWasCarriageReturn_{false};
  bool skippingPacket_{false};
  std::unique_ptr<PacketSender> sender_;
};

}  // namespace simulator
