#include "benchmarks/telvari/pacedrelay.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBitsPerCharacter = 10;
// The start packet as the service sends it: type 'i', sequence 1, no data.
constexpr std::string_view kStartPacket = "{/+@)   }";
constexpr char kDc1 = 17;
constexpr char kEndType = 'o';

bool makeRaw(int fd) {
  termios raw{};
  if (tcgetattr(fd, &raw) != 0) return false;
  cfmakeraw(&raw);
  return tcsetattr(fd, TCSANOW, &raw) == 0;
}

// The user and system time of a process so far.
double cpuSecondsOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const std::size_t afterName = text.rfind(')');
  if (afterName == std::string::npos) return 0;
  std::istringstream fields(text.substr(afterName + 2));
  std::string field;
  // Fields 3 to 13 come before utime (14) and stime (15).
  for (int i = 3; i <= 13; ++i) fields >> field;
  unsigned long long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One direction of the line: what waits to cross it and when the next character is across.
struct Direction {
  int from{-1};
  int to{-1};
  std::string waiting;
  Clock::time_point due{};
  Clock::time_point freeAt{};  // when the last character was across
  long passed{0};
};

// The receiver's control packets: DC1 '{' check(3) type length(3) '}' LF.
class ControlPacketWatch {
 public:
  // True when `c` ends an end packet.
  bool endsEndPacket(char c) {
    if (c == kDc1) {
      packet_.clear();
      inPacket_ = true;
      return false;
    }
    if (!inPacket_) return false;
    packet_ += c;
    if (c != '\n') return false;
    inPacket_ = false;
    return packet_.size() == 10 && packet_.front() == '{' &&
           static_cast<char>((static_cast<unsigned char>(packet_[4]) & 0x1F) + 96) == kEndType;
  }

 private:
  std::string packet_;
  bool inPacket_{false};
};

}  // namespace

PacedRelay::PacedRelay(long bitsPerSecond, const std::string& servicePath)
    : characterTime_(std::chrono::nanoseconds(1'000'000'000LL * kBitsPerCharacter / bitsPerSecond)) {
  service_ = open(servicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  programMaster_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (service_ < 0 || !makeRaw(service_) || programMaster_ < 0 || grantpt(programMaster_) != 0 ||
      unlockpt(programMaster_) != 0)
    return;
  programPath_ = ptsname(programMaster_);
  programKeep_ = open(programPath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (programKeep_ < 0 || !makeRaw(programKeep_)) return;
  fcntl(programMaster_, F_SETFL, fcntl(programMaster_, F_GETFL) | O_NONBLOCK);
  ready_ = true;
  thread_ = std::thread([this] { run(); });
}

PacedRelay::~PacedRelay() {
  finish();
  for (int fd : {service_, programMaster_, programKeep_})
    if (fd >= 0) close(fd);
}

PacedTransfer PacedRelay::finish() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  return result_;
}

void PacedRelay::run() {
  Direction down;
  Direction up;
  down.from = up.to = service_;
  down.to = up.from = programMaster_;
  std::string recent;  // the last characters sent down, for the start packet
  std::optional<Clock::time_point> start;
  ControlPacketWatch watch;
  double cpuAtStart = 0;
  bool serviceOpen = true;

  auto pass = [&](Direction& d, Clock::time_point now) {
    while (!d.waiting.empty() && now >= d.due) {
      const char c = d.waiting.front();
      if (write(d.to, &c, 1) != 1) break;
      d.waiting.erase(0, 1);
      d.freeAt = d.due;
      d.due += characterTime_;
      if (start && !result_.complete) ++d.passed;
      if (&d == &down && !start) {
        recent += c;
        if (recent.size() > kStartPacket.size()) recent.erase(0, 1);
        if (recent == kStartPacket) {
          start = now;
          cpuAtStart = cpuSecondsOf(watched_);
          d.passed = static_cast<long>(kStartPacket.size());
        }
      }
      if (&d == &up && start && !result_.complete && watch.endsEndPacket(c)) {
        result_.complete = true;
        result_.seconds = std::chrono::duration<double>(now - *start).count();
        result_.cpuSeconds = cpuSecondsOf(watched_) - cpuAtStart;
        result_.charactersDown = down.passed;
        result_.charactersUp = up.passed;
        result_.limitSeconds = std::chrono::duration<double>(characterTime_).count() *
                               static_cast<double>(down.passed + up.passed);
      }
    }
  };
  auto take = [&](Direction& d, Clock::time_point now) {
    char buffer[4096];
    const ssize_t n = read(d.from, buffer, sizeof buffer);
    if (n <= 0) return;
    // A character that finds the line idle is across one character time later.
    if (d.waiting.empty()) d.due = std::max(now, d.freeAt) + characterTime_;
    d.waiting.append(buffer, static_cast<std::size_t>(n));
  };

  while (!stop_) {
    auto now = Clock::now();
    Clock::time_point wake = now + std::chrono::milliseconds(50);
    for (const Direction* d : {&down, &up})
      if (!d->waiting.empty()) wake = std::min(wake, d->due);
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(wake - now, Clock::duration::zero()));
    const timespec timeout{static_cast<time_t>(wait.count() / 1'000'000'000),
                           static_cast<long>(wait.count() % 1'000'000'000)};
    // A side that has hung up (the simulator ended) is not listened to any more.
    pollfd fds[2] = {{serviceOpen ? service_ : -1, POLLIN, 0}, {programMaster_, POLLIN, 0}};
    ppoll(fds, 2, &timeout, nullptr);
    now = Clock::now();
    if (fds[0].revents & POLLIN) take(down, now);
    else if (fds[0].revents & (POLLHUP | POLLERR)) serviceOpen = false;
    if (fds[1].revents & POLLIN) take(up, now);
    pass(down, now);
    pass(up, now);
  }
}

}  // namespace bench
