// servicesim: plays what lies outside the package, a Hayes-style modem and the weather service
// behind it, on a pseudo-terminal or on a TCP port, so that the modem program can dial, log
// in and fetch files without hardware. The Port value that reaches it is printed on the first
// line of the output.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "tools/simulator/eventlog.h"
#include "tools/simulator/line.h"
#include "tools/simulator/modem.h"
#include "tools/simulator/options.h"

namespace simulator {

// After the last call the modem's NO CARRIER must reach the modem program before the line goes
// away with the simulator: it leaves once the other end has read everything, or has stopped
// reading, and in any case after two seconds. A pseudo-terminal passes characters on a little
// later than they are written, so a short wait comes first.
class Departure {
 public:
  explicit Departure(const Line& line) : line_(line) {}
  void begin(Clock::time_point now) {
    if (!leaveBy_) leaveBy_ = now + std::chrono::seconds(2);
  }
  bool due(Clock::time_point now) {
    if (!leaveBy_ || line_.hasOutput()) return leaveBy_ && now >= *leaveBy_;
    const int unread = line_.unread();
    if (unread != lastUnread_) {
      lastUnread_ = unread;
      unreadSince_ = now;
    }
    const auto settled = std::chrono::milliseconds(unread == 0 ? 100 : 300);
    return now >= *leaveBy_ || (now - line_.drainedSince() >= settled && now - unreadSince_ >= settled);
  }

 private:
  const Line& line_;
  std::optional<Clock::time_point> leaveBy_;
  int lastUnread_{-1};
  Clock::time_point unreadSince_{};
};

}  // namespace simulator

namespace {

volatile sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// A paced line hands on a character every few hundred microseconds at the higher rates, so
// the wait is kept to the microsecond.
timespec timeUntil(simulator::Clock::time_point when, simulator::Clock::time_point now) {
  const auto ns = std::clamp<long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(when - now).count(), 0, 1'000'000'000);
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

int main(int argc, char** argv) {
  simulator::Options options;
  if (!simulator::ParseOptions(argc, argv, options)) return 2;
  simulator::EventLog log(options.log);
  simulator::Line line(options, log);
  if (!line.open()) return 1;
  if (!options.link.empty()) {
    ::unlink(options.link.c_str());
    if (::symlink(line.portName().c_str(), options.link.c_str()) != 0) {
      std::perror("servicesim: link");
      return 1;
    }
  }
  std::printf("%s\n", line.portName().c_str());
  std::fflush(stdout);
  signal(SIGTERM, requestStop);
  signal(SIGINT, requestStop);
  signal(SIGPIPE, SIG_IGN);

  simulator::Modem modem(line, log, options);
  simulator::Departure departure(line);
  modem.onHangUp([&departure, &options] {
    if (options.exitOnHangUp) departure.begin(simulator::Clock::now());
  });
  while (!stopRequested) {
    auto now = simulator::Clock::now();
    const auto next = std::min(modem.deadline(now), line.hasOutput() ? line.nextOutputTime(now) : now + std::chrono::seconds(1));
    const bool outputWaits = line.hasOutput() && next > now;
    pollfd watched[2] = {
        {line.descriptor(), static_cast<short>(POLLIN | (line.hasOutput() && !outputWaits ? POLLOUT : 0)), 0},
        {line.listener(), POLLIN, 0},
    };
    const timespec wait = timeUntil(next, now);
    ppoll(watched, 2, &wait, nullptr);
    now = simulator::Clock::now();
    if (watched[1].revents & POLLIN) line.accept();
    if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const std::string bytes = line.read();
      if (!bytes.empty()) modem.receive(bytes, now);
    }
    modem.tick(now);
    line.flush(now);
    if (departure.due(now)) break;
  }
  if (!options.link.empty()) ::unlink(options.link.c_str());
  return 0;
}
