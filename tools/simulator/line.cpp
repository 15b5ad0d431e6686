#include "tools/simulator/line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace simulator {

namespace {

constexpr double kBitsPerCharacter = 10.0;
constexpr std::size_t kReadChunk = 4096;
// On the way out the simulator lets the modem program read what is still on its way.
constexpr int kClosingReadMs = 1000;

Clock::duration characterTime(long lineRate) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kBitsPerCharacter / static_cast<double>(lineRate)));
}

// "HOST:PORT", the host an IPv4 address or name, or an IPv6 address in brackets.
bool splitAddress(const std::string& address, std::string& host, std::string& port) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = address.substr(0, colon);
  port = address.substr(colon + 1);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return !host.empty() && !port.empty();
}

}  // namespace

Line::~Line() {
  if (connection_ >= 0) {
    // Closing with unread input would reset the connection and could take the last replies
    // with it: the other end closes first, or is given a moment to.
    shutdown(connection_, SHUT_WR);
    pollfd closing{connection_, POLLIN, 0};
    char buffer[kReadChunk];
    while (poll(&closing, 1, kClosingReadMs) > 0 && ::read(connection_, buffer, sizeof buffer) > 0) {
    }
    ::close(connection_);
  }
  for (int fd : {listener_, keepSlave_, master_})
    if (fd >= 0) ::close(fd);
}

bool Line::open() { return options_.listen.empty() ? openPseudoTerminal() : openListener(); }

bool Line::openPseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    std::perror("servicesim: pseudo-terminal");
    return false;
  }
  portName_ = ptsname(master_);
  // Holding the slave side open keeps the line usable between the modem program's runs
  // (without it the master reports a hang-up once the last user closes the device).
  keepSlave_ = ::open(portName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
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

bool Line::openListener() {
  std::string host;
  std::string port;
  if (!splitAddress(options_.listen, host, port)) {
    std::fprintf(stderr, "servicesim: --listen wants HOST:PORT, not %s\n", options_.listen.c_str());
    return false;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int error = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); error != 0) {
    std::fprintf(stderr, "servicesim: %s: %s\n", options_.listen.c_str(), gai_strerror(error));
    return false;
  }
  listener_ = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const bool listening = listener_ >= 0 && bind(listener_, found->ai_addr, found->ai_addrlen) == 0 &&
                         listen(listener_, 1) == 0;
  freeaddrinfo(found);
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  char number[NI_MAXSERV] = "";
  if (!listening || getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
      getnameinfo(reinterpret_cast<sockaddr*>(&bound), length, nullptr, 0, number, sizeof number,
                  NI_NUMERICSERV) != 0) {
    std::perror(("servicesim: listen on " + options_.listen).c_str());
    return false;
  }
  const bool bracketed = host.find(':') != std::string::npos;
  portName_ = "tcp:" + (bracketed ? "[" + host + "]" : host) + ":" + number;
  return true;
}

int Line::descriptor() const { return listener_ >= 0 ? connection_ : master_; }

void Line::accept() {
  const int incoming = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (incoming < 0) return;
  if (connection_ >= 0) {
    log_.write("connection refused: the line is busy");
    ::close(incoming);
    return;
  }
  connection_ = incoming;
  // A serial line passes each character as it comes.
  const int on = 1;
  setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  log_.write("connection");
}

void Line::endConnection(const char* why) {
  if (connection_ < 0) return;
  log_.write(std::string("connection ended: ") + why);
  ::close(connection_);
  connection_ = -1;
  queue_.clear();
  inCall_ = false;
  if (connectionEndHandler_) connectionEndHandler_();
}

void Line::write(std::string_view bytes) {
  // With no connection the characters have nowhere to go.
  if (listener_ >= 0 && connection_ < 0) return;
  queue_.append(bytes);
}

int Line::unread() const {
  int count = 0;
  if (listener_ >= 0) return connection_ >= 0 && ioctl(connection_, TIOCOUTQ, &count) == 0 ? count : 0;
  return ioctl(keepSlave_, FIONREAD, &count) == 0 ? count : 0;
}

void Line::startCall() {
  inCall_ = true;
  sentInCall_ = 0;
  stalled_ = false;
}

Clock::time_point Line::nextOutputTime(Clock::time_point now) const {
  if (stalled_ && now < stallEnd_) return stallEnd_;
  if (options_.lineRate <= 0) return now;
  return (idle_ ? now : lineFreeAt_) + characterTime(options_.lineRate);
}

void Line::flush(Clock::time_point now) {
  if (queue_.empty() || (stalled_ && now < stallEnd_)) return;
  stalled_ = false;

  std::size_t allowed = queue_.size();
  if (options_.lineRate > 0) {
    // The queue was empty until now: the idle time is gone, not saved up.
    if (idle_) lineFreeAt_ = std::max(lineFreeAt_, now);
    idle_ = false;
    const auto across = now > lineFreeAt_ ? (now - lineFreeAt_) / characterTime(options_.lineRate) : 0;
    allowed = std::min<std::size_t>(allowed, static_cast<std::size_t>(across));
  }
  const Faults& faults = options_.faults;
  if (inCall_ && faults.dropAfterBytes > 0)
    allowed = std::min<std::uint64_t>(allowed, faults.dropAfterBytes - std::min(faults.dropAfterBytes, sentInCall_));
  if (inCall_ && faults.stallAfterBytes > sentInCall_)
    allowed = std::min<std::uint64_t>(allowed, faults.stallAfterBytes - sentInCall_);
  if (allowed == 0) return;
  if (descriptor() < 0) {
    queue_.clear();
    return;
  }

  // SIGPIPE is ignored: a connection that is gone fails the write with EPIPE.
  const ssize_t taken = ::write(descriptor(), queue_.data(), allowed);
  if (taken < 0 && listener_ >= 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
    endConnection("the other end is gone");
    return;
  }
  if (taken > 0) {
    queue_.erase(0, static_cast<std::size_t>(taken));
    if (options_.lineRate > 0) lineFreeAt_ += static_cast<int>(taken) * characterTime(options_.lineRate);
    if (inCall_) sentInCall_ += static_cast<std::uint64_t>(taken);
  }
  if (queue_.empty()) {
    drainedSince_ = now;
    idle_ = true;
  }

  if (inCall_ && faults.stallAfterBytes > 0 && sentInCall_ == faults.stallAfterBytes && faults.stallMs > 0) {
    log_.write("fault: stall for " + std::to_string(faults.stallMs) + " ms after " +
               std::to_string(sentInCall_) + " bytes");
    stalled_ = true;
    stallEnd_ = now + std::chrono::milliseconds(faults.stallMs);
    lineFreeAt_ = stallEnd_;
  }
  if (inCall_ && faults.dropAfterBytes > 0 && sentInCall_ >= faults.dropAfterBytes) dropCall(now);
}

// A pseudo-terminal stays, and the modem reports the lost carrier; a connection is cut.
void Line::dropCall(Clock::time_point now) {
  log_.write("fault: line dropped after " + std::to_string(sentInCall_) + " bytes");
  inCall_ = false;
  queue_.clear();
  drainedSince_ = now;
  idle_ = true;
  if (listener_ >= 0) endConnection("dropped");
  else if (dropHandler_) dropHandler_();
}

std::string Line::read() {
  std::string bytes;
  char buffer[kReadChunk];
  const int fd = descriptor();
  while (fd >= 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // What came before the end is handled first; the end shows again at the next read.
    if (listener_ >= 0 && bytes.empty() && (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)))
      endConnection(n == 0 ? "closed by the other end" : "broken");
    break;
  }
  return bytes;
}

}  // namespace simulator
