// A strictly paced serial line between the service simulator and the modem program: every
// character takes ten bit times on its way, in each direction, and is handed on by itself. A
// line that has been idle starts again from the moment a character comes; nothing is made up
// for the idle time.
//
// The relay opens the simulator's pseudo-terminal as the modem program would, and offers the
// modem program a pseudo-terminal of its own. It finds the transfer in what passes: from the
// start packet the service sends to the receiver's answer to the end packet, and measures how
// close the transfer came to the stop-and-wait limit of the line (every character that passed
// in either direction, one after the other at the line rate) and the modem program's CPU time
// over that span.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace bench {

struct PacedTransfer {
  bool complete{false};
  double seconds{0};          // from the start packet to the answer to the end packet
  long charactersDown{0};     // service to modem program, within the span
  long charactersUp{0};
  double limitSeconds{0};     // every character of the span at the line rate
  double cpuSeconds{0};       // the modem program's user and system time over the span
};

class PacedRelay {
 public:
  PacedRelay(long bitsPerSecond, const std::string& servicePath);
  ~PacedRelay();
  PacedRelay(const PacedRelay&) = delete;
  PacedRelay& operator=(const PacedRelay&) = delete;

  bool ready() const { return ready_; }
  // The device the modem program opens.
  const std::string& programPath() const { return programPath_; }
  // The process whose CPU time is measured over the transfer.
  void watch(pid_t pid) { watched_ = pid; }
  // Ends the relay; the figures of the transfer it saw.
  PacedTransfer finish();

 private:
  void run();

  std::chrono::nanoseconds characterTime_;
  int service_{-1};
  int programMaster_{-1};
  int programKeep_{-1};
  std::string programPath_;
  bool ready_{false};
  std::atomic<pid_t> watched_{-1};
  std::atomic<bool> stop_{false};
  PacedTransfer result_;
  std::thread thread_;
};

}  // namespace bench
