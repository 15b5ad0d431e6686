// The sending side of a transfer as a test writes it, packet by packet, on the master side of
// the program's pseudo-terminal. It runs on a thread of its own while the program's loop runs
// the receiver on the test's main thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/comm/tests/ptypair.h"
#include "telvari/transfer/packetcodec.h"

namespace telvari::testing {

class ScriptedSender {
 public:
  explicit ScriptedSender(const testsupport::PtyPair& pty) : pty_(pty) {}

  void send(const std::string& bytes) { pty_.send(bytes); }
  void sendPacket(char type, int sequence, const std::string& dataChars = {}) {
    pty_.send(protocol::BuildPacket(type, sequence, dataChars));
  }
  void sendHeader(int sequence, const std::string& header) {
    sendPacket(protocol::kTypeHeader, sequence, protocol::EncodeCode7(header));
  }
  void sendData(int sequence, const std::string& bytes) {
    sendPacket(protocol::kTypeData, sequence, protocol::EncodeCode7(bytes));
  }

  // The receiver's next control packet as it came, DC1 to line feed; empty when none came.
  std::string nextWire(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const std::size_t start = buffer_.find(protocol::kDc1);
      const std::size_t stop = start == std::string::npos ? start : buffer_.find(protocol::kLineFeed, start);
      if (stop != std::string::npos) {
        std::string wire = buffer_.substr(start, stop - start + 1);
        buffer_.erase(0, stop + 1);
        return wire;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      buffer_ += pty_.receive(1, left);
    }
  }
  // The next control packet, checked and split.
  protocol::Packet next(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    const std::string wire = nextWire(timeout);
    protocol::Packet packet;
    if (wire.size() < 4) {
      ADD_FAILURE() << "no control packet from the receiver";
      return packet;
    }
    EXPECT_EQ(protocol::CheckPacket(wire.substr(2, wire.size() - 4), packet), protocol::PacketCheck::Good);
    return packet;
  }
  void expect(char type, int sequence) {
    const protocol::Packet packet = next();
    EXPECT_EQ(packet.type, type);
    EXPECT_EQ(packet.sequence, sequence);
  }
  // Anything else the receiver sent.
  std::string rest() { return buffer_ + pty_.receive(0, std::chrono::milliseconds(100)); }

 private:
  const testsupport::PtyPair& pty_;
  std::string buffer_;
};

}  // namespace telvari::testing
