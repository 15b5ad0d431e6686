// The receiving side of the service's packet protocol: acknowledges and asks again packet by
// packet, writes each file to "xfer.tmp" and gives it its name and time stamp in the download
// directory when it is complete. A file larger than its header says or than the limits allow,
// a write that fails and a transfer that outlasts its time end the transfer from this side: the
// sender is told to stop and nothing of the file stays, as after a termination signal.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "telvari/transfer/packetcodec.h"
#include "telvari/transfer/receivedfile.h"
#include "telvari/transfer/transferhost.h"

namespace telvari {

// The start packet whose arrival on the terminal starts a transfer: type 'i', sequence 1, no
// data, from '{' to '}'.
std::string BuildTrigger();

class Receiver {
 public:
  explicit Receiver(TransferHost& host) : host_(host) {}

  // The whole transfer, from the first 'r' to the end packet.
  void run();

 private:
  using Clock = std::chrono::steady_clock;

  bool receivePacket(std::string& body);
  char acceptPacket(char expected);
  char stopOnRequest();
  void abandon(const std::string& why);
  void sendStop();
  void sendControl(char type);
  void resendControl();
  void handleHeader(const std::string& data);
  void handleData(const std::string& data);
  void finishFile();
  void endUnfinishedFile();

  TransferHost& host_;
  TransferLimits limits_;
  Clock::time_point deadline_;
  int last_{protocol::kFirstSequence};
  int next_{protocol::kFirstSequence};
  char expected_{protocol::kTypeHeader};
  std::string controlPacket_;
  protocol::Packet packet_;
  bool echo_{false};

  ReceivedFile file_;
  std::string targetName_;  // in the download directory; empty when the header's is unusable
  std::uint64_t size_{0};
  std::uint64_t received_{0};
  std::optional<std::time_t> fileTime_;
  Clock::time_point headerTime_;
};

}  // namespace telvari
