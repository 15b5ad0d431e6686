// The sending side of the packet protocol: the start packet, then for each file a line of
// text for the terminal, its header, its data and its end, then the end packet. Each packet
// goes out when the receiver's 'r' asks for it; a repeated 'r' or silence sends the last one
// again; the receiver's 'o' stops the transfer. As a hostile service it lies about sizes in
// the headers and sends data without end.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tools/simulator/catalogue.h"
#include "tools/simulator/eventlog.h"
#include "tools/simulator/line.h"
#include "tools/simulator/options.h"

namespace simulator {

class PacketSender {
 public:
  PacketSender(Line& line, EventLog& log, const Options& options, const std::vector<ProductFile>& files);

  void start(Clock::time_point now);
  void receive(std::string_view bytes, Clock::time_point now);
  void tick(Clock::time_point now);
  bool finished() const { return finished_; }
  // When tick has something to do next.
  Clock::time_point deadline() const;

 private:
  struct Outgoing {
    char type{0};
    int sequence{0};
    std::string dataChars;
    std::string textBefore;  // a '|' line for the terminal, sent ahead of the packet
    int transmissions{0};
  };

  void build(const std::vector<ProductFile>& files);
  void transmit(Clock::time_point now);
  void moveOn(Clock::time_point now);
  bool sendsMoreData() const;
  void handlePacket(const std::string& body, Clock::time_point now);
  void finish(const std::string& why);
  std::string damaged(std::string packet, std::size_t index);

  Line& line_;
  EventLog& log_;
  const Options& options_;
  std::vector<Outgoing> packets_;
  std::size_t current_{0};
  int sent_{1};  // the number of the packet going out in the transfer, the start packet 1
  std::string endlessChunk_;  // the data characters of each packet of data without end
  int retransmissions_{0};
  bool finished_{false};
  bool waiting_{false};
  std::string incoming_;
  bool inPacket_{false};
  std::mt19937 random_;
  Clock::time_point sentAt_{};
};

}  // namespace simulator
