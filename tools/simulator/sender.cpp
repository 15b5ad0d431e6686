/*
 * Sends a set of files one packet at a time, waiting for the receiver's answer before going on.
 * The constructor lays out the whole transfer in packets_, and current_ marks the packet now
 * awaiting its answer. receive collects the receiver's packets and handlePacket decides between
 * moving on, sending again and ending, while tick sends again after silence. Call start once
 * before the others have anything to do; after finish, receive and tick do nothing.
 */
#include "tools/simulator/sender.h"

#include "telvari/transfer/packetcodec.h"

namespace simulator {

namespace {

using namespace telvari::protocol;

// The sender gives up when the receiver stays silent through this many retransmissions.
constexpr int kMaxRetransmissions = 8;

// A character of the packet body replaced by another one the line might have made of it.
char noise(std::mt19937& random, char original) {
  std::uniform_int_distribution<int> pick(32, 223);
  // Draws again until the character differs from the original and is no framing or text mark, so
  // noise changes a packet's content without making new borders in it.
  while (true) {
    const char c = static_cast<char>(pick(random));
    if (c != original && c != kPacketStart && c != kPacketEnd && c != kTextMark) return c;
  }
}

}  // namespace

// `files` is read only during construction, but line, log and options are kept by reference and
// must outlive the sender. The fixed seed makes a run's random damage repeatable.
PacketSender::PacketSender(Line& line, EventLog& log, const Options& options,
                           const std::vector<ProductFile>& files)
    : line_(line), log_(log), options_(options), random_(options.faults.seed) {
  build(files);
  if (options.faults.endlessData) endlessChunk_ = EncodeCode7(std::string(kMaxDataBytes, 'x'));
}

void PacketSender::build(const std::vector<ProductFile>& files) {
  // Sequence numbers are given out here, once, so a packet left out later leaves a gap that the
  // receiver can notice.
  int sequence = kFirstSequence;
  auto add = [&](char type, std::string dataChars, std::string text = {}) {
    packets_.push_back({type, sequence, std::move(dataChars), std::move(text)});
    sequence = NextSequence(sequence);
  };
  add(kTypeStart, {});
  const std::string count = std::to_string(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ProductFile& file = files[i];
    std::string data = FileContents(file);
    // Taken before the short-file cut below, so the header still states the full size.
    const std::uint64_t claimed = options_.faults.claimSize ? options_.faults.claimSize : data.size();
    // The first of three files ends its header with " N1:C3:".
    const std::string header = file.name + " " + std::to_string(claimed) + " " + file.timeStamp +
                               " N" + std::to_string(i + 1) + ":C" + count + ":";
    add(kTypeHeader, EncodeCode7(header), "|Tiedosto " + file.name + "\n");
    // The cut is limited to the file's size: 100 bytes off a 40-byte file leaves it empty instead
    // of wrapping around.
    if (static_cast<int>(i + 1) == options_.faults.shortFile)
      data.resize(data.size() - std::min<std::size_t>(data.size(), options_.faults.shortBy));
    // An empty file gets no data packet; its end follows the header directly.
    for (std::size_t at = 0; at < data.size(); at += kMaxDataBytes)
      add(kTypeData, EncodeCode7(std::string_view(data).substr(at, kMaxDataBytes)));
    add(kTypeEndOfFile, {});
  }
  add(kTypeEnd, {}, files.empty() ? "|Ei uusia tiedostoja\n" : "|Siirto valmis\n");
}

void PacketSender::start(Clock::time_point now) {
  log_.write("transfer: " + std::to_string(packets_.size()) + " packets");
  transmit(now);
}

// Works on a copy, so the stored packet stays whole and each transmission meets the faults afresh.
std::string PacketSender::damaged(std::string packet, std::size_t index) {
  const Faults& faults = options_.faults;
  const int number = static_cast<int>(index) + 1;
  // transmit has already counted this transmission: with corruptTimes 2, numbers 1 and 2 are
  // damaged and the third is spared.
  if (number == faults.corruptPacket && packets_[index].transmissions <= faults.corruptTimes) {
    packet[1] = packet[1] == ' ' ? '!' : ' ';  // the check sum no longer fits
    log_.write("fault: corrupt packet " + std::to_string(number));
  }
  if (faults.corruptRate > 0) {
    std::bernoulli_distribution hit(faults.corruptRate);
    for (std::size_t i = 1; i + 1 < packet.size(); ++i)
      if (hit(random_)) packet[i] = noise(random_, packet[i]);
  }
  return packet;
}

void PacketSender::transmit(Clock::time_point now) {
  Outgoing& packet = packets_[current_];
  ++packet.transmissions;
  // Only the first transmission is doubled, and both copies count as one.
  const int copies = static_cast<int>(current_) + 1 == options_.faults.repeatPacket && packet.transmissions == 1 ? 2 : 1;
  if (copies == 2) log_.write("fault: repeat packet " + std::to_string(current_ + 1));
  line_.write(packet.textBefore);
  for (int i = 0; i < copies; ++i)
    line_.write(damaged(BuildPacket(packet.type, packet.sequence, packet.dataChars), current_));
  sentAt_ = now;
  waiting_ = true;
}

// Data without end: the file's end never comes, another packet of data takes its place.
bool PacketSender::sendsMoreData() const {
  // Stays true once reached, because moveOn then refills the current slot and leaves current_
  // where it is.
  return options_.faults.endlessData && current_ + 1 < packets_.size() &&
         packets_[current_ + 1].type == kTypeEndOfFile;
}

void PacketSender::moveOn(Clock::time_point now) {
  retransmissions_ = 0;
  ++sent_;
  if (sendsMoreData()) {
    Outgoing& packet = packets_[current_];
    // Reusing the slot keeps packets_ from growing. sent_ still rises, so from here it runs ahead
    // of current_.
    packet = {kTypeData, NextSequence(packet.sequence), endlessChunk_, {}, 0};
    transmit(now);
    return;
  }
  if (++current_ >= packets_.size()) {
    finish("complete");
    return;
  }
  // With skipPacket 3, the answer to packet 2 brings out packet 4. The start packet cannot be
  // skipped, since start transmits it directly.
  if (static_cast<int>(current_) + 1 == options_.faults.skipPacket) {
    log_.write("fault: skip packet " + std::to_string(current_ + 1));
    ++sent_;
    if (++current_ >= packets_.size()) {
      finish("complete");
      return;
    }
  }
  transmit(now);
}

void PacketSender::receive(std::string_view bytes, Clock::time_point now) {
  for (char c : bytes) {
    // Tested for each character, as a packet earlier in the same bytes may have ended the
    // transfer. A packet may also arrive split over several calls; incoming_ and inPacket_ carry
    // it across.
    if (finished_) return;
    if (c == kPacketStart) {
      inPacket_ = true;
      incoming_.clear();
    } else if (c == kPacketEnd && inPacket_) {
      inPacket_ = false;
      handlePacket(incoming_, now);
    } else if (c == kLineFeed) {
      inPacket_ = false;
    } else if (inPacket_ && incoming_.size() <= kMaxPacketChars) {
      incoming_ += c;
    }
  }
}

void PacketSender::handlePacket(const std::string& body, Clock::time_point now) {
  Packet packet;
  // A damaged packet gets no answer; a new request or the silence timer in tick brings the next
  // transmission.
  if (CheckPacket(body, packet) != PacketCheck::Good) {
    log_.write("received a damaged packet");
    return;
  }
  const Outgoing& current = packets_[current_];
  if (packet.type == kTypeEnd) {
    // The receiver stops: answer its end packet unless it answered ours.
    if (current.type != kTypeEnd) {
      line_.write(BuildPacket(kTypeEnd, packet.sequence));
      finish("stopped by the receiver at packet " + std::to_string(sent_));
    } else {
      finish("complete");
    }
    return;
  }
  if (packet.type != kTypeReady) return;
  // The receiver asks by sequence number: the next one confirms the current packet, the same one
  // wants it again, and others are ignored. Requests to repeat do not count towards
  // kMaxRetransmissions.
  if (packet.sequence == NextSequence(current.sequence)) {
    moveOn(now);
  } else if (packet.sequence == current.sequence) {
    log_.write("retransmit packet " + std::to_string(current_ + 1) + " (asked again)");
    transmit(now);
  }
}

void PacketSender::tick(Clock::time_point now) {
  // Silence is not measured while output is queued, or a slow line would cause needless repeats.
  if (finished_ || !waiting_ || line_.hasOutput()) return;
  const auto quietSince = std::max(sentAt_, line_.drainedSince());
  if (now - quietSince < std::chrono::milliseconds(options_.retransmitMs)) return;
  // Eight silent waits each send the packet again and the ninth gives up, about 27 seconds at the
  // default 3000 ms.
  if (++retransmissions_ > kMaxRetransmissions) {
    finish("the receiver does not answer");
    return;
  }
  log_.write("retransmit packet " + std::to_string(current_ + 1) + " (silence)");
  transmit(now);
}

Clock::time_point PacketSender::deadline() const {
  // Must count from the same moment as tick, or a caller would wake too early or too late.
  return std::max(sentAt_, line_.drainedSince()) + std::chrono::milliseconds(options_.retransmitMs);
}

void PacketSender::finish(const std::string& why) {
  finished_ = true;
  log_.write("transfer ended: " + why);
}

}  // namespace simulator
