// The pseudo-terminal that stands for the telephone line and the modem's serial cable: the
// simulator holds its master side, the modem program opens the slave's device path. Output
// goes through a queue, paced to the line rate, and meets the line faults on its way.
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

  // Creates the pseudo-terminal; false (with a message) when it cannot.
  bool open();
  const std::string& devicePath() const { return devicePath_; }
  int descriptor() const { return master_; }

  void write(std::string_view bytes) { queue_.append(bytes); }
  // Hands queued bytes to the device as the rate and the faults allow.
  void flush(Clock::time_point now);
  // What has arrived; empty when nothing has.
  std::string read();

  bool hasOutput() const { return !queue_.empty(); }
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
  // Throws away output not yet sent (a dropped or ended call).
  void discardOutput() { queue_.clear(); }

 private:
  const Options& options_;
  EventLog& log_;
  int master_{-1};
  int keepSlave_{-1};
  std::string devicePath_;
  std::string queue_;
  bool inCall_{false};
  std::uint64_t sentInCall_{0};
  bool stalled_{false};
  Clock::time_point stallEnd_{};
  double credit_{0};
  Clock::time_point lastFlush_{Clock::now()};
  Clock::time_point drainedSince_{Clock::now()};
  std::function<void()> dropHandler_;
};

}  // namespace simulator
