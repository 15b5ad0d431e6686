// What stands for the modem's serial cable: a pseudo-terminal whose master side the simulator
// holds (the modem program opens the slave's device path), or a TCP port on which the
// simulator listens as a modem emulator does (the modem program connects with Port=tcp:...),
// one connection at a time. Output goes through a queue, paced to the line rate, and meets
// the line faults on its way.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tools/simulator/eventlog.h"
#include "tools/simulator/options.h"

namespace simulator {

using Clock = std::chrono::steady_clock;

class Line {
 public:
  Line(const Options& options, EventLog& log) : options_(options), log_(log) {}
  ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  // Creates the pseudo-terminal or the listening socket; false (with a message) when it
  // cannot.
  bool open();
  // What the modem program's TELVARI.INI names as its Port: the device path, or
  // "tcp:HOST:PORT" with the port actually listened on.
  const std::string& portName() const { return portName_; }
  // The descriptor the other end's characters come from; -1 while no connection is there.
  int descriptor() const;
  // The listening socket; -1 on a pseudo-terminal.
  int listener() const { return listener_; }
  // Takes a connection that waits on the listening socket; a second one is refused, as a busy
  // line would be.
  void accept();

  void write(std::string_view bytes);
  // Hands queued bytes to the device as the rate and the faults allow.
  void flush(Clock::time_point now);
  // What has arrived; empty when nothing has.
  std::string read();

  bool hasOutput() const { return !queue_.empty(); }
  std::size_t queued() const { return queue_.size(); }
  // Characters written to the device that the other end has not read yet.
  int unread() const;
  // When output waits for the rate or a stall; `now` when it can go at once.
  Clock::time_point nextOutputTime(Clock::time_point now) const;
  // Since when nothing has been waiting to go out.
  Clock::time_point drainedSince() const { return drainedSince_; }

  // A call begins: the fault counters start from zero.
  void startCall();
  void endCall() { inCall_ = false; }
  // Set once the drop fault has cut the call; the modem then reports the lost carrier.
  void onDrop(std::function<void()> handler) { dropHandler_ = std::move(handler); }
  // Set for a connection that ends (the other end closed it, or the drop fault cut it).
  void onConnectionEnd(std::function<void()> handler) { connectionEndHandler_ = std::move(handler); }

 private:
  bool openPseudoTerminal();
  bool openListener();
  void endConnection(const char* why);
  void dropCall(Clock::time_point now);

  const Options& options_;
  EventLog& log_;
  int master_{-1};
  int keepSlave_{-1};
  int listener_{-1};
  int connection_{-1};
  std::string portName_;
  std::string queue_;
  bool inCall_{false};
  std::uint64_t sentInCall_{0};
  bool stalled_{false};
  Clock::time_point stallEnd_{};
  // With a line rate, each character is across one character time after the one before it;
  // a line that ran empty starts again from the moment output comes.
  bool idle_{true};
  Clock::time_point lineFreeAt_{};
  Clock::time_point drainedSince_{Clock::now()};
  std::function<void()> dropHandler_;
  std::function<void()> connectionEndHandler_;
};

}  // namespace simulator
