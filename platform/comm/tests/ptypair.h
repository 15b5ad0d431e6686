// A pseudo-terminal for tests that need a serial device: the test holds the master side and
// the program under test opens the slave's path as its port.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace testsupport {

class PtyPair {
 public:
  PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slavePath_ = ptsname(master_);
    // Keeping a descriptor on the slave side open lets the master read and write while no
    // program has the port open (otherwise it would report a hang-up).
    keepSlave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(keepSlave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(keepSlave_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyPair() { hangUp(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  int master() const { return master_; }
  int slave() const { return keepSlave_; }

  void send(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      else waitFor(POLLOUT, 50);
    }
  }

  // What the program has sent so far, waiting up to `timeout` for at least `atLeast` bytes.
  std::string receive(std::size_t atLeast = 1,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const {
    std::string bytes;
    const auto end = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    while (true) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (bytes.size() >= atLeast || std::chrono::steady_clock::now() >= end) return bytes;
      waitFor(POLLIN, 10);
    }
  }

  // The far end goes away, as when the program that held it ends.
  void hangUp() {
    if (master_ >= 0) close(master_);
    if (keepSlave_ >= 0) close(keepSlave_);
    master_ = keepSlave_ = -1;
  }

 private:
  void waitFor(short events, int ms) const {
    pollfd fd{master_, events, 0};
    poll(&fd, 1, ms);
  }

  int master_{-1};
  int keepSlave_{-1};
  std::string slavePath_;
};

}  // namespace testsupport
