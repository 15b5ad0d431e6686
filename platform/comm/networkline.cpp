#include "platform/comm/networkline.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/comm/telnet.h"

namespace platform {

namespace {

struct Scheme {
  const char* prefix;
  bool telnet;
};
constexpr Scheme kSchemes[] = {{"tcp:", false}, {"telnet:", true}};

// How long opening the line waits for the far end to accept before going on without it.
constexpr int kConnectWaitMs = 3000;
// How long a write into a full output queue waits for the connection to take characters.
constexpr int kFullQueueWaitMs = 50;
// What a modem says when the carrier is gone.
constexpr const char* kLostCarrier = "\r\nNO CARRIER\r\n";

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
  const std::string head(prefix);
  return text.size() >= head.size() &&
         std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

const Scheme* schemeOf(const std::string& name) {
  for (const Scheme& scheme : kSchemes)
    if (startsWithIgnoringCase(name, scheme.prefix)) return &scheme;
  return nullptr;
}

bool isPortNumber(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const long port = std::stol(text);
  return port >= 1 && port <= 65535;
}

int socketError(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : errno;
}

// A received-characters buffer read from the front: the line reads one character at a time
// during a transfer, so taking from the front must not move the rest.
class InputQueue {
 public:
  std::size_t size() const { return bytes_.size() - head_; }
  void append(std::string_view more) { bytes_.append(more); }
  int take(char* buffer, int size) {
    const std::size_t count = std::min(this->size(), static_cast<std::size_t>(size));
    std::copy_n(bytes_.data() + head_, count, buffer);
    head_ += count;
    if (head_ == bytes_.size()) {
      bytes_.clear();
      head_ = 0;
    } else if (head_ > bytes_.size() / 2) {
      bytes_.erase(0, head_);
      head_ = 0;
    }
    return static_cast<int>(count);
  }

 private:
  std::string bytes_;
  std::size_t head_{0};
};

class NetworkLine final : public CommLine {
 public:
  NetworkLine(bool telnet, UINT inQueueSize, UINT outQueueSize)
      : telnet_(telnet),
        inQueueSize_(std::max<UINT>(inQueueSize, 1)),
        outQueueSize_(std::max<UINT>(outQueueSize, 1)) {}
  ~NetworkLine() override { closeSocket(); }

  int connect(const NetworkAddress& address) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // A name is looked up here, as the line opens; a numeric address needs no lookup.
    if (getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0) return IE_BADID;
    int result = IE_NOCONNECT;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectWaitMs);
    for (addrinfo* a = found; a && result != 0; a = a->ai_next) result = tryAddress(*a, deadline);
    freeaddrinfo(found);
    return result;
  }

  // A network line has no speed, framing or modem lines: the block is taken as it is.
  int applyControlBlock(const DCB&) override { return 0; }

  int read(char* buffer, int size) override {
    if (size <= 0) return 0;
    if (input_.size() == 0) receive();
    const int count = input_.take(buffer, size);
    if (readNotifier_ && !connecting_) readNotifier_->setEnabled(true);
    return count;
  }

  int write(const char* buffer, int size) override {
    if (gone_ || size <= 0) return 0;
    if (output_.size() >= outQueueSize_) waitForRoom();
    const std::size_t room = outQueueSize_ - std::min<std::size_t>(output_.size(), outQueueSize_);
    const std::string_view accepted(buffer, std::min<std::size_t>(room, static_cast<std::size_t>(size)));
    output_ += telnet_ ? TelnetEscape(accepted) : std::string(accepted);
    sendQueued();
    return static_cast<int>(accepted.size());
  }

  int takeErrors() override { return 0; }
  bool errorsPending() const override { return false; }
  bool gone() const override { return gone_; }

  COMSTAT status() override {
    COMSTAT status;
    status.lineGone = gone_;
    status.cbInQue = static_cast<UINT>(input_.size());
    status.cbOutQue = static_cast<UINT>(output_.size());
    int count = 0;
    if (fd_ >= 0 && !connecting_ && ioctl(fd_, FIONREAD, &count) == 0 && count > 0)
      status.cbInQue += static_cast<UINT>(count);
    if (fd_ >= 0 && !connecting_ && ioctl(fd_, TIOCOUTQ, &count) == 0 && count > 0)
      status.cbOutQue += static_cast<UINT>(count);
    return status;
  }

  void setBreak(bool) override {}

 private:
  // 0 once connected or while the far end is still being waited for; otherwise an IE_ code.
  int tryAddress(const addrinfo& address, std::chrono::steady_clock::time_point deadline) {
    const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address.ai_protocol);
    if (fd < 0) return IE_NOCONNECT;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0 && errno != EINPROGRESS) {
      ::close(fd);
      return IE_NOCONNECT;
    }
    pollfd pending{fd, POLLOUT, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = poll(&pending, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0 && socketError(fd) != 0) {
      ::close(fd);
      return IE_NOCONNECT;
    }
    fd_ = fd;
    connecting_ = ready <= 0;
    // Each character goes out as it is written, as on a serial line.
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
    readNotifier_->setEnabled(!connecting_);
    QObject::connect(readNotifier_, &QSocketNotifier::activated, [this] { receive(); });
    writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(connecting_);
    QObject::connect(writeNotifier_, &QSocketNotifier::activated, [this] { writable(); });
    return 0;
  }

  void writable() {
    if (connecting_) {
      if (socketError(fd_) != 0) {
        endConnection();
        return;
      }
      connecting_ = false;
      readNotifier_->setEnabled(true);
    }
    sendQueued();
  }

  // Takes in what the connection has, as far as the input queue has room.
  void receive() {
    if (fd_ < 0 || connecting_) return;
    const std::size_t room = inQueueSize_ - std::min<std::size_t>(input_.size(), inQueueSize_);
    // A far end that keeps asking for options but never reads the refusals would have them
    // pile up without end: its input waits until they have gone out.
    if (room == 0 || output_.size() >= outQueueSize_) {
      // Level-triggered: the notifier would fire on and on until the queue has room again.
      readNotifier_->setEnabled(false);
      return;
    }
    char buffer[8192];
    const ssize_t n = recv(fd_, buffer, std::min(room, sizeof buffer), MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      endConnection();
      return;
    }
    if (n < 0) return;
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    if (!telnet_) {
      input_.append(bytes);
      return;
    }
    std::string data;
    std::string replies;
    telnetIn_.receive(bytes, data, replies);
    input_.append(data);
    if (!replies.empty()) {
      output_ += replies;
      sendQueued();
    }
  }

  void sendQueued() {
    if (fd_ < 0 || connecting_) return;
    while (!output_.empty()) {
      const ssize_t n = send(fd_, output_.data(), output_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        output_.erase(0, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      endConnection();
      return;
    }
    writeNotifier_->setEnabled(!output_.empty());
  }

  void waitForRoom() {
    if (fd_ < 0) return;
    pollfd socket{fd_, POLLOUT, 0};
    if (poll(&socket, 1, kFullQueueWaitMs) > 0) writable();
  }

  // The far end closed or the connection broke: the carrier is lost. What arrived before
  // stays to be read.
  void endConnection() {
    closeSocket();
    gone_ = true;
    connecting_ = false;
    output_.clear();
    input_.append(kLostCarrier);
  }

  // The notifiers may be the ones that found the end, so they go once control has left them.
  void closeSocket() {
    for (QSocketNotifier** notifier : {&readNotifier_, &writeNotifier_}) {
      if (!*notifier) continue;
      (*notifier)->setEnabled(false);
      (*notifier)->deleteLater();
      *notifier = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool telnet_{false};
  UINT inQueueSize_{0};
  UINT outQueueSize_{0};
  int fd_{-1};
  bool connecting_{false};
  bool gone_{false};
  InputQueue input_;
  std::string output_;
  TelnetReceiver telnetIn_;
  QSocketNotifier* readNotifier_{nullptr};
  QSocketNotifier* writeNotifier_{nullptr};
};

}  // namespace

bool IsNetworkPortName(const std::string& name) { return schemeOf(name) != nullptr; }

std::optional<NetworkAddress> ParseNetworkPortName(const std::string& name) {
  const Scheme* scheme = schemeOf(name);
  if (!scheme) return std::nullopt;
  const std::string rest = name.substr(std::string(scheme->prefix).size());
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  NetworkAddress address;
  address.telnet = scheme->telnet;
  address.host = rest.substr(0, colon);
  address.port = rest.substr(colon + 1);
  if (address.host.front() == '[') {
    if (address.host.size() < 3 || address.host.back() != ']') return std::nullopt;
    address.host = address.host.substr(1, address.host.size() - 2);
  } else if (address.host.find(':') != std::string::npos) {
    return std::nullopt;  // an IPv6 address goes in brackets
  }
  if (!isPortNumber(address.port)) return std::nullopt;
  return address;
}

OpenedLine OpenNetworkLine(const NetworkAddress& address, UINT inQueueSize, UINT outQueueSize) {
  auto line = std::make_unique<NetworkLine>(address.telnet, inQueueSize, outQueueSize);
  if (const int error = line->connect(address); error != 0) return {nullptr, error};
  return {std::move(line), 0};
}

}  // namespace platform
