// A listening socket on a loopback port for tests that need the far end of a network line:
// the program under test connects to name(), the test accepts and talks.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace testsupport {

class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackServer() {
    closeConnection();
    if (listener_ >= 0) close(listener_);
  }

  std::string name(const char* scheme = "tcp") const { return std::string(scheme) + ":127.0.0.1:" + std::to_string(port_); }
  bool accept() {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 2000) <= 0) return false;
    connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return connection_ >= 0;
  }
  void send(const std::string& bytes) const {
    ASSERT_EQ(::send(connection_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }
  // Sends what the connection takes now, without waiting; returns how much that was.
  std::size_t offer(const std::string& bytes) const {
    const ssize_t n = ::send(connection_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // What the line has sent, waiting until at least `atLeast` bytes are there.
  std::string receive(std::size_t atLeast) const {
    std::string bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (bytes.size() < atLeast && std::chrono::steady_clock::now() < end) {
      pollfd readable{connection_, POLLIN, 0};
      if (poll(&readable, 1, 20) <= 0) continue;
      char buffer[512];
      const ssize_t n = recv(connection_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  void closeConnection() {
    if (connection_ >= 0) close(connection_);
    connection_ = -1;
  }

 private:
  int listener_{-1};
  int connection_{-1};
  int port_{0};
};

}  // namespace testsupport
