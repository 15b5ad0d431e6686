// The packet protocol on arbitrary bytes: the character codings and the packet check on the
// raw input, and the receiver's state machine on a stream built from it, as a sender (or a
// damaged line) would send it.
//
// The stream is a sequence of pieces, each chosen by one byte: raw characters; a packet with
// the sequence number the receiver expects next; a packet with a number of the input's own; a
// text line. Packets carry their data Code7-coded with a correct check sum, so that the state
// machine gets past the check. When the stream has been read through, the line is gone.
//
// Checked besides the sanitizers: the codings give back what they coded, a packet built by
// the sender's rules passes the check unchanged, and the receiver puts nothing anywhere but
// "xfer.tmp" and files directly in the download directory, none larger than its limit.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "telvari/transfer/packetcodec.h"
#include "telvari/transfer/receivedfile.h"
#include "telvari/transfer/receiver.h"
#include "telvari/transfer/transferhost.h"
#include "testsupport/fuzzinput.h"

namespace {

namespace fs = std::filesystem;
using namespace telvari;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Small enough for the stream of one input to cross it.
constexpr std::uint64_t kMaxFileBytes = 4096;

void CheckCodings(std::string_view bytes) {
  Check(protocol::DecodeCode7(protocol::EncodeCode7(bytes)) == bytes);
  protocol::Packet packet;
  (void)protocol::CheckPacket(bytes, packet);
  const std::string dataChars = protocol::EncodeCode7(bytes.substr(0, protocol::kMaxDataBytes));
  const std::string built = protocol::BuildPacket(protocol::kTypeData, 3, dataChars);
  Check(protocol::CheckPacket(std::string_view(built).substr(1, built.size() - 2), packet) == protocol::PacketCheck::Good);
  Check(packet.type == protocol::kTypeData && packet.sequence == 3 && packet.dataChars == dataChars);
}

// The input read piece by piece into the characters the line delivers.
class StreamBuilder {
 public:
  explicit StreamBuilder(std::string_view input) : input_(input) {}

  std::string Build() {
    std::string stream;
    while (position_ < input_.size()) {
      switch (Next() % 4) {
        case 0: stream += Take(Next()); break;
        case 1:
          stream += Packet(expected_);
          expected_ = protocol::NextSequence(expected_);
          break;
        case 2: stream += Packet(Next() % 8); break;
        default: stream += "|" + std::string(Take(Next())) + "\n"; break;
      }
    }
    return stream;
  }

 private:
  unsigned char Next() { return position_ < input_.size() ? static_cast<unsigned char>(input_[position_++]) : 0; }
  std::string_view Take(std::size_t count) {
    const std::string_view part = input_.substr(position_, count);
    position_ += part.size();
    return part;
  }
  std::string Packet(int sequence) {
    static constexpr char kTypes[] = {protocol::kTypeHeader, protocol::kTypeData, protocol::kTypeEndOfFile,
                                      protocol::kTypeEnd,    protocol::kTypeStart, protocol::kTypeReady};
    const char type = kTypes[Next() % sizeof kTypes];
    const std::string_view data = Take(Next());
    return protocol::BuildPacket(type, sequence, protocol::EncodeCode7(data)) + "\n";
  }

  std::string_view input_;
  std::size_t position_{0};
  int expected_{protocol::NextSequence(protocol::kFirstSequence)};
};

// The program around the receiver: the line is the stream, everything shown goes nowhere.
class StreamHost final : public TransferHost {
 public:
  StreamHost(std::string stream, std::string downloads) : stream_(std::move(stream)), downloads_(std::move(downloads)) {}

  bool readByte(unsigned char& ch) override {
    if (position_ == stream_.size()) return false;
    ch = static_cast<unsigned char>(stream_[position_++]);
    return true;
  }
  bool inputWaiting() override { return position_ < stream_.size(); }
  bool lineGone() override { return position_ == stream_.size(); }
  void pause(std::chrono::microseconds) override {}
  void sendBytes(std::string_view) override {}
  void logLine(const std::string&) override {}
  void echo(unsigned char) override {}
  void showSpinner() override {}
  void showProgress(int percent) override { Check(percent >= 0 && percent <= 100); }
  void showCount(unsigned long, unsigned long) override {}
  bool pumpMessages(bool) override { return true; }
  void waitForMessages() override {}
  ProgramMode mode() const override { return mode_; }
  void setMode(ProgramMode mode) override { mode_ = mode; }
  bool stopRequested() const override { return false; }
  bool terminationRequested() const override { return false; }
  void clearAbortRequest() override {}
  void closeAfterTransferIfPending() override {}
  std::string downloadDirectory() const override { return downloads_; }
  TransferLimits limits() const override { return {kMaxFileBytes, std::chrono::hours(1)}; }

 private:
  std::string stream_;
  std::size_t position_{0};
  std::string downloads_;
  ProgramMode mode_{ProgramMode::Terminal};
};

// Everything the run left is where it belongs; then it is cleared for the next input.
void CheckAndClearPlacement(const fs::path& scratch, const fs::path& downloads) {
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    const fs::path& path = entry.path();
    const bool temporary = path == scratch / kTemporaryFileName;
    const bool delivered = path.parent_path() == downloads && entry.is_regular_file();
    Check(path == downloads || temporary || delivered);
    Check(!entry.is_regular_file() || entry.file_size() <= kMaxFileBytes);
  }
  for (const auto& entry : fs::directory_iterator(downloads)) fs::remove_all(entry.path());
  fs::remove(scratch / kTemporaryFileName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckCodings(input);

  static const fs::path scratch = fuzzing::ScratchDirectory();
  static const fs::path downloads = scratch / "download";
  fs::create_directories(downloads);
  StreamHost host(StreamBuilder(input).Build(), downloads.string());
  Receiver(host).run();
  CheckAndClearPlacement(scratch, downloads);
  return 0;
}
