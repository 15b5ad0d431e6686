#include "tools/simulator/line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace simulator {

namespace {
constexpr double kBitsPerCharacter = 10.0;
constexpr std::size_t kReadChunk = 4096;
}  // namespace

Line::~Line() {
  if (keepSlave_ >= 0) ::close(keepSlave_);
  if (master_ >= 0) ::close(master_);
}

bool Line::open() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    std::perror("servicesim: pseudo-terminal");
    return false;
  }
  devicePath_ = ptsname(master_);
  // Holding the slave side open keeps the line usable between the modem program's runs
  // (without it the master reports a hang-up once the last user closes the device).
  keepSlave_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (keepSlave_ < 0 || tcgetattr(keepSlave_, &raw) != 0) {
    std::perror("servicesim: pseudo-terminal");
    return false;
  }
  cfmakeraw(&raw);
  tcsetattr(keepSlave_, TCSANOW, &raw);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

int Line::unread() const {
  int count = 0;
  return ioctl(keepSlave_, FIONREAD, &count) == 0 ? count : 0;
}

void Line::startCall() {
  inCall_ = true;
  sentInCall_ = 0;
  stalled_ = false;
}

Clock::time_point Line::nextOutputTime(Clock::time_point now) const {
  if (stalled_ && now < stallEnd_) return stallEnd_;
  if (options_.lineRate <= 0 || credit_ >= 1) return now;
  const double perCharacterMs = kBitsPerCharacter * 1000.0 / static_cast<double>(options_.lineRate);
  return now + std::chrono::microseconds(static_cast<long long>((1 - credit_) * perCharacterMs * 1000) + 1);
}

void Line::flush(Clock::time_point now) {
  if (options_.lineRate > 0) {
    const double seconds = std::chrono::duration<double>(now - lastFlush_).count();
    credit_ = std::min(credit_ + seconds * static_cast<double>(options_.lineRate) / kBitsPerCharacter,
                       static_cast<double>(kReadChunk));
  }
  lastFlush_ = now;
  if (queue_.empty() || (stalled_ && now < stallEnd_)) return;
  stalled_ = false;

  std::size_t allowed = queue_.size();
  if (options_.lineRate > 0) allowed = std::min(allowed, static_cast<std::size_t>(credit_));
  const Faults& faults = options_.faults;
  if (inCall_ && faults.dropAfterBytes > 0)
    allowed = std::min<std::uint64_t>(allowed, faults.dropAfterBytes - std::min(faults.dropAfterBytes, sentInCall_));
  if (inCall_ && faults.stallAfterBytes > sentInCall_)
    allowed = std::min<std::uint64_t>(allowed, faults.stallAfterBytes - sentInCall_);
  if (allowed == 0) return;

  const ssize_t written = ::write(master_, queue_.data(), allowed);
  if (written > 0) {
    queue_.erase(0, static_cast<std::size_t>(written));
    if (options_.lineRate > 0) credit_ -= static_cast<double>(written);
    if (inCall_) sentInCall_ += static_cast<std::uint64_t>(written);
  }
  if (queue_.empty()) drainedSince_ = now;

  if (inCall_ && faults.stallAfterBytes > 0 && sentInCall_ == faults.stallAfterBytes && faults.stallMs > 0) {
    log_.write("fault: stall for " + std::to_string(faults.stallMs) + " ms after " +
               std::to_string(sentInCall_) + " bytes");
    stalled_ = true;
    stallEnd_ = now + std::chrono::milliseconds(faults.stallMs);
  }
  if (inCall_ && faults.dropAfterBytes > 0 && sentInCall_ >= faults.dropAfterBytes) {
    log_.write("fault: line dropped after " + std::to_string(sentInCall_) + " bytes");
    inCall_ = false;
    queue_.clear();
    drainedSince_ = now;
    if (dropHandler_) dropHandler_();
  }
}

std::string Line::read() {
  std::string bytes;
  char buffer[kReadChunk];
  while (true) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return bytes;
  }
}

}  // namespace simulator
