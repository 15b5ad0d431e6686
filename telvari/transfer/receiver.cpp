#include "telvari/transfer/receiver.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/textcodec.h"
#include "platform/core/timestamp.h"
#include "telvari/texts.h"

namespace telvari {

namespace {

using namespace protocol;
using std::chrono::milliseconds;

// Four time-outs lead to a repeat; the fifth gives up.
constexpr int kRetransmissions = 4;
// Counted anew for each call of acceptPacket: three bad packets are tolerated and the fourth ends
// the transfer. Check sum and sequence errors draw on the same budget.
constexpr int kErrorBudget = 3;
constexpr milliseconds kAttemptTimeout{10000};
constexpr milliseconds kSilenceTimeout{5000};
constexpr std::size_t kMaxHeaderBytes = 100;
// Between characters the message loop runs; during a burst it runs after this many.
constexpr int kCharactersBetweenPumps = 256;
constexpr int kEndPacketRepeats = 3;

struct FileHeader {
  std::string name;
  std::uint64_t size{0};
  std::string timeStamp;
  unsigned long number{0};  // N
  unsigned long count{0};   // C
};

// Items such as "N3:C12:": a letter, a decimal number and a colon each.
void readItems(const std::string& items, FileHeader& header) {
  std::size_t i = 0;
  while (i < items.size()) {
    const char letter = items[i++];
    // In "N3:C12:" the first round finds the colon at index 2, reads 3 and goes on at index 3. The
    // first malformed item ends the reading, and values found before it stay.
    const std::size_t digits = items.find_first_not_of("0123456789", i);
    if (digits == i || digits == std::string::npos || items[digits] != ':') return;
    const unsigned long value = std::strtoul(items.c_str() + i, nullptr, 10);
    if (letter == 'N') header.number = value;
    if (letter == 'C') header.count = value;
    i = digits + 1;
  }
}

FileHeader parseHeader(std::string text) {
  // Without a NUL, find returns npos and the minimum is the 100-byte limit. Fields missing from
  // the text stay empty, and an empty size reads as 0.
  text = text.substr(0, std::min(text.find('\0'), kMaxHeaderBytes));
  std::istringstream words(text);
  FileHeader header;
  std::string size;
  std::string items;
  words >> header.name >> size >> header.timeStamp >> items;
  header.size = std::strtoull(size.c_str(), nullptr, 10);
  readItems(items, header);
  return header;
}

// Text from the service as the history shows it: one line, no terminal controls.
std::string shown(const std::string& bytes) {
  return platform::VisibleText(platform::DecodeLegacyText(bytes));
}

// On a line that hands characters on one at a time, each would wake the program (some 5800
// times a second at 57600 bit/s). Inside a packet whose length is known, the receiver sleeps
// instead while the rest is surely still on its way, judging the pace by the characters so
// far, and watches the line again for the last few, so the answer goes out as soon as ever.
constexpr std::size_t kCharactersWatched = 4;
constexpr std::chrono::microseconds kMaxGathering{5000};
constexpr std::chrono::microseconds kMinGathering{500};

// Estimates how long the rest of the packet needs, less the last few characters; zero tells the
// caller not to sleep. With 107 characters in, a length of 1000 and 174 microseconds per
// character, end is 1008 and 897 × 174 is capped at 5000. With 1002 in, 2 × 174 = 348 is below the
// minimum and gives zero.
std::chrono::microseconds gatheringTime(const std::string& body, std::chrono::steady_clock::duration sinceStart) {
  std::uint16_t length = 0;
  if (body.size() < kHeaderChars || !DecodeCode6(std::string_view(body).substr(4, 3), length))
    return {};
  const std::size_t end = kHeaderChars + std::min<std::size_t>(length, kMaxDataChars) + 1;
  // Compares sums because the values are unsigned: a subtraction could wrap round to a huge wait.
  if (end < body.size() + kCharactersWatched) return {};
  const auto perCharacter = std::chrono::duration_cast<std::chrono::microseconds>(sinceStart) /
                            static_cast<long>(body.size());
  const auto spare = perCharacter * static_cast<long>(end - body.size() - kCharactersWatched);
  return spare < kMinGathering ? std::chrono::microseconds{} : std::min(spare, kMaxGathering);
}

}  // namespace

std::string BuildTrigger() { return BuildPacket(kTypeStart, kFirstSequence); }

void Receiver::run() {
  host_.logLine(Text(TextId::TransferStarted));
  host_.setMode(ProgramMode::Transfer);
  last_ = kFirstSequence;
  next_ = NextSequence(kFirstSequence);
  expected_ = kTypeHeader;
  const auto start = Clock::now();
  limits_ = host_.limits();
  deadline_ = start + limits_.maxDuration;
  sendControl(kTypeReady);

  while (host_.mode() == ProgramMode::Transfer) {
    switch (acceptPacket(expected_)) {
      case kTypeHeader:
        endUnfinishedFile();
        handleHeader(packet_.dataChars);
        expected_ = size_ > 0 ? kTypeData : kTypeEndOfFile;
        break;
      case kTypeData: handleData(packet_.dataChars); break;
      case kTypeEndOfFile:
        finishFile();
        expected_ = kTypeHeader;
        break;
      default: host_.setMode(ProgramMode::Terminal); break;
    }
  }

  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
  host_.logLine(FormatText(TextId::TransferDuration, static_cast<int>(seconds / 60),
                           static_cast<int>(seconds % 60)));
  // The program is ending: a broken file left behind would only be found by nobody.
  if (host_.terminationRequested())
    file_.discard();
  else
    endUnfinishedFile();
  host_.closeAfterTransferIfPending();
}

// The packet carries next_, the number of the packet being asked for. It is stored so that a
// time-out can repeat exactly the same bytes.
void Receiver::sendControl(char type) {
  controlPacket_ = kDc1 + BuildPacket(type, next_) + kLineFeed;
  host_.sendBytes(controlPacket_);
}

void Receiver::resendControl() { host_.sendBytes(controlPacket_); }

// Fills body with the characters between the braces, unchecked. False means that time-outs ran
// out, termination was requested or the line is gone. A silent line gives up after five periods of
// 5 seconds; one that babbles without a packet takes five of 10.
bool Receiver::receivePacket(std::string& body) {
  int retries = kRetransmissions;
  auto attemptStart = Clock::now();
  auto lastCharacter = attemptStart;
  bool inPacket = false;
  auto packetStart = attemptStart;
  int sincePump = 0;
  body.clear();
  while (true) {
    unsigned char ch = 0;
    const bool arrived = host_.readByte(ch);
    if (!arrived || ++sincePump >= kCharactersBetweenPumps) {
      host_.pumpMessages(false);
      sincePump = 0;
    }
    if (host_.terminationRequested()) return false;
    const auto now = Clock::now();
    if (arrived) {
      lastCharacter = now;
      if (echo_) host_.echo(ch);
      // A line feed cannot be part of a valid packet, so it drops a half-received one. It also
      // ends the text shown on the terminal; as the echo comes first, the line feed itself is
      // still shown while the opening '|' is not.
      if (ch == kLineFeed) {
        inPacket = false;
        echo_ = false;
      } else if (!inPacket) {
        if (ch == kTextMark) echo_ = true;
        if (ch == kPacketStart) {
          inPacket = true;
          packetStart = now;
          echo_ = false;
          body.clear();
        }
      } else if (ch == kPacketEnd) {
        host_.showSpinner();
        return true;
      } else {
        body += static_cast<char>(ch);
        // Bounds the body when a '}' got lost; the following characters are skipped until the next
        // '{'.
        if (body.size() > kMaxPacketChars) inPacket = false;
      }
    }
    if (now - attemptStart > kAttemptTimeout || now - lastCharacter > kSilenceTimeout) {
      if (retries-- <= 0) {
        host_.logLine(Text(TextId::TimeoutGiveUp));
        return false;
      }
      host_.logLine(Text(TextId::TimeoutRetry));
      resendControl();
      attemptStart = lastCharacter = Clock::now();
      // Otherwise the '{' of the repeated packet would be added to the old body instead of
      // starting a new one.
      inPacket = false;
    } else if (!arrived && !host_.inputWaiting()) {
      // The message loop may just have taken characters in from the device.
      if (host_.lineGone()) return false;
      const auto gathering = inPacket ? gatheringTime(body, now - packetStart) : std::chrono::microseconds{};
      if (gathering.count() > 0) host_.pause(gathering);
      else host_.waitForMessages();
    }
  }
}

char Receiver::acceptPacket(char expected) {
  int budget = kErrorBudget;
  std::string body;
  while (true) {
    if (host_.stopRequested()) return stopOnRequest();
    if (Clock::now() >= deadline_) {
      abandon(FormatText(TextId::TransferTooLong, static_cast<long>(limits_.maxDuration.count())));
      return kTypeEnd;
    }
    if (!receivePacket(body)) {
      // A silent or babbling line would hold a termination signal up for its time-outs.
      if (host_.terminationRequested()) return stopOnRequest();
      host_.logLine(Text(TextId::LineBroken));
      return kTypeEnd;
    }
    Packet packet;
    const PacketCheck check = CheckPacket(body, packet);
    if (check != PacketCheck::Good) {
      if (check == PacketCheck::BadDataCharacter) host_.logLine(Text(TextId::BadDataCharacter));
      if (budget-- <= 0) {
        host_.logLine(Text(TextId::ChecksumGiveUp));
        return kTypeEnd;
      }
      host_.logLine(Text(TextId::ChecksumRetry));
      sendControl(kTypeReady);
      continue;
    }
    const int s = packet.sequence;
    const char t = packet.type;
    if (s == last_) {
      if (t != kTypeStart) host_.logLine(Text(TextId::DuplicatePacket));
      continue;
    }
    // A sender may end a file early; the size check then keeps it out of the download
    // directory and the transfer goes on with the next file.
    const bool awaited = t == expected || (expected == kTypeData && t == kTypeEndOfFile);
    if (s == next_ && awaited) {
      last_ = s;
      next_ = NextSequence(s);
      sendControl(kTypeReady);
      packet_ = std::move(packet);
      return t;
    }
    if (t == kTypeEnd) {
      last_ = s;
      next_ = NextSequence(s);
      host_.logLine(Text(TextId::EndOfTransfer));
      sendControl(kTypeEnd);
      return kTypeEnd;
    }
    if (s != next_) {
      host_.logLine(Text(TextId::BadSequenceNumber));
    } else {
      host_.logLine(Text(TextId::BadPacketType));
      host_.logLine(FormatText(TextId::ExpectedReceivedType, expected, t));
    }
    sendControl(kTypeEnd);
    expected_ = kTypeEnd;
    if (budget-- <= 0) {
      host_.logLine(Text(TextId::SynchronisationError));
      return kTypeEnd;
    }
  }
}

char Receiver::stopOnRequest() {
  sendStop();
  host_.logLine(Text(TextId::UserStop));
  host_.clearAbortRequest();
  return kTypeEnd;
}

void Receiver::sendStop() {
  sendControl(kTypeEnd);
  for (int i = 1; i < kEndPacketRepeats; ++i) resendControl();
}

// The receiver ends the transfer itself: the file being received cannot be what the sender
// meant, or cannot be kept, so nothing of it stays.
void Receiver::abandon(const std::string& why) {
  host_.logLine(why);
  sendStop();
  file_.discard();
  host_.setMode(ProgramMode::Terminal);
}

void Receiver::handleHeader(const std::string& data) {
  const FileHeader header = parseHeader(DecodeCode7(data));
  host_.logLine(FormatText(TextId::FileHeader, shown(header.name).c_str(),
                           static_cast<unsigned long>(header.size), shown(header.timeStamp).c_str()));
  if (header.number != 0 && header.count != 0) host_.showCount(header.number, header.count);
  if (header.size > limits_.maxFileBytes) {
    abandon(FormatText(TextId::FileOverLimit, static_cast<unsigned long>(limits_.maxFileBytes / 1024)));
    return;
  }
  size_ = header.size;
  received_ = 0;
  fileTime_ = platform::TimeFromTimeStamp(header.timeStamp);
  targetName_ = PlainFileName(platform::DecodeLegacyText(header.name));
  if (targetName_.empty())
    host_.logLine(FormatText(TextId::FileNameRejected, shown(header.name).c_str()));
  host_.showProgress(0);
  headerTime_ = Clock::now();
  if (!file_.create()) host_.logLine(FormatText(TextId::TemporaryFileFailed, kTemporaryFileName));
}

void Receiver::handleData(const std::string& data) {
  const std::string bytes = DecodeCode7(data);
  if (bytes.size() > size_ - received_) {
    abandon(Text(TextId::DataBeyondSize));
    return;
  }
  // A file that could not be created was reported at its header; its data go nowhere.
  if (file_.isOpen() && !file_.write(bytes)) {
    abandon(FormatText(TextId::WriteFailed, kTemporaryFileName, std::strerror(errno)));
    return;
  }
  received_ += bytes.size();
  host_.showProgress(static_cast<int>(std::min<std::uint64_t>(received_ * 100 / size_, 100)));
  if (received_ >= size_) expected_ = kTypeEndOfFile;
}

void Receiver::finishFile() {
  if (received_ != size_ || file_.failed()) {
    endUnfinishedFile();
    host_.logLine(Text(TextId::FileSizeWrong));
    return;
  }
  // At least one millisecond, so the rate never divides by zero: 57600 bytes in 12000 ms are
  // logged as 12 seconds and 4800 bytes per second.
  const auto elapsed = std::max<long long>(
      std::chrono::duration_cast<milliseconds>(Clock::now() - headerTime_).count(), 1);
  host_.logLine(FormatText(TextId::FileComplete, static_cast<long>(elapsed / 1000),
                           static_cast<long>(size_ * 1000 / static_cast<std::uint64_t>(elapsed))));
  if (targetName_.empty()) {
    file_.discard();
    return;
  }
  const std::string directory = host_.downloadDirectory();
  if (!file_.moveInto(directory, targetName_, fileTime_))
    host_.logLine(FormatText(TextId::FileMoveFailed, shown(directory + "/" + targetName_).c_str()));
}

// A broken file stays as "xfer.tmp"; one whose name was refused would only confuse a later
// transfer, so nothing of it stays.
void Receiver::endUnfinishedFile() {
  if (targetName_.empty())
    file_.discard();
  else
    file_.close();
}

}  // namespace telvari
