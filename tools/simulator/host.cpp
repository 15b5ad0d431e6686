/*
 * Plays the service's side of a call: input is gathered into typed lines, and the state decides
 * whether a line is a user id, a password or a command. A fetch command chooses files and starts a
 * PacketSender, which gets the input and ticks until it has finished and the prompt returns.
 * connected() must begin each call. Ending a call is only asked for, through hangUp_; the modem
 * carries it out.
 */
#include "tools/simulator/host.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "tools/demodata/demoproducts.h"
#include "tools/simulator/catalogue.h"

namespace simulator {

namespace {

constexpr int kLoginAttempts = 3;
constexpr char kBackspace = 8;
constexpr char kDelete = 127;
// The host's texts go out in Windows-1252, as the service's did.
constexpr const char* kGreeting = "\r\nS\xe4\xe4palvelu (simulaattori)\r\n";
constexpr const char* kUserPrompt = "Tunnus: ";
constexpr const char* kPasswordPrompt = "Salasana: ";
constexpr const char* kLoginRefused = "\r\nV\xe4\xe4r\xe4 tunnus tai salasana.\r\n";
constexpr const char* kWelcome = "\r\nTervetuloa!\r\n";
constexpr const char* kCommandPrompt = "\r\nHAKU> ";
constexpr const char* kUnknownCommand = "\r\nTuntematon komento\r\n";
constexpr const char* kGoodbye = "\r\nN\xe4kemiin!\r\n";

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// A call lost in mid-transfer leaves its sender behind, so it is dropped here before the new
// login.
void ServiceHost::connected() {
  state_ = State::User;
  typed_.clear();
  failedLogins_ = 0;
  sender_.reset();
  line_.write(kGreeting);
  line_.write(kUserPrompt);
}

void ServiceHost::prompt() {
  state_ = State::Prompt;
  line_.write(kCommandPrompt);
}

// The state is tested for every byte, because a line in this chunk may start a transfer; the bytes
// after it then go to the sender. The tick that follows brings the prompt back at once if they
// ended the transfer.
void ServiceHost::receive(std::string_view bytes, Clock::time_point now) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (state_ == State::Transfer) {
      sender_->receive(bytes.substr(i), now);
      tick(now);
      return;
    }
    const char c = bytes[i];
    // Control packets the receiver still sends after a transfer are not typed text.
    if (c == '{') skippingPacket_ = true;
    // The flag lives between calls, so a packet split over two reads is still skipped up to its
    // '}'.
    if (skippingPacket_) {
      skippingPacket_ = c != '}';
      lastWasCarriageReturn_ = true;  // the line feed after the packet goes too
      continue;
    }
    const bool carriageReturn = c == '\r';
    // CR LF ends one line, not two, even when the LF comes in the next read; a lone LF ends a line
    // too.
    if (c == '\n' && lastWasCarriageReturn_) {
      lastWasCarriageReturn_ = false;
      continue;
    }
    lastWasCarriageReturn_ = carriageReturn;
    if (carriageReturn || c == '\n') {
      const std::string text = typed_;
      typed_.clear();
      lineTyped(text, now);
    } else if (c == kBackspace || c == kDelete) {
      // With nothing typed no erase goes out, or it would eat into the prompt.
      if (!typed_.empty()) {
        typed_.pop_back();
        line_.write("\b \b");
      }
    } else if (static_cast<unsigned char>(c) >= 32) {
      // The unsigned test lets through letters above 127, which are negative where char is signed.
      typed_ += c;
      line_.write(state_ == State::Password ? std::string("*") : std::string(1, c));
    }
  }
}

void ServiceHost::lineTyped(const std::string& text, Clock::time_point now) {
  switch (state_) {
    case State::User:
      user_ = text;
      state_ = State::Password;
      line_.write("\r\n");
      line_.write(kPasswordPrompt);
      break;
    case State::Password:
      if (options_.user.empty() || (user_ == options_.user && text == options_.password)) {
        log_.write("login: " + (user_.empty() ? std::string("(no user id)") : user_));
        line_.write(kWelcome);
        prompt();
      } else if (++failedLogins_ >= kLoginAttempts) {
        // failedLogins_ has reached 3 here; only connected() sets it back to zero.
        log_.write("login refused: " + user_ + ", hanging up");
        line_.write(kLoginRefused);
        hangUp_();
      } else {
        log_.write("login refused: " + user_);
        line_.write(kLoginRefused);
        line_.write(kUserPrompt);
        state_ = State::User;
      }
      break;
    case State::Prompt: command(text, now); break;
    case State::Transfer: break;
  }
}

void ServiceHost::command(const std::string& text, Clock::time_point now) {
  const std::string word = upper(text.substr(0, text.find(' ')));
  if (word.empty()) {
    prompt();
  } else if (word == "HAE") {
    const std::string list = text.size() > 4 ? text.substr(4) : std::string();
    log_.write("fetch list: " + list);
    const std::vector<FetchItem> items = ParseFetchList(list);
    // Demo files must be made before ChooseFiles looks in the folder.
    if (options_.demo) addDemoFrames(items);
    const std::vector<ProductFile> files = ChooseFiles(options_.products, items);
    for (const ProductFile& file : files) log_.write("send: " + file.name + " " + file.timeStamp);
    line_.write("\r\n");
    sender_ = std::make_unique<PacketSender>(line_, log_, options_, files);
    state_ = State::Transfer;
    sender_->start(now);
  } else if (word == "LOPETA") {
    log_.write("logout");
    line_.write(kGoodbye);
    hangUp_();
  } else {
    line_.write(kUnknownCommand);
    prompt();
  }
}

void ServiceHost::addDemoFrames(const std::vector<FetchItem>& items) {
  for (const FetchItem& item : items) {
    char stamp[24];
    // Pads to 14 digits: 970101120000 becomes 00970101120000. The buffer has room for the 20
    // digits of the largest 64-bit number.
    std::snprintf(stamp, sizeof stamp, "%014llu", static_cast<unsigned long long>(item.newerThan));
    const int made = demodata::AddServiceFrames(options_.products, item.letter, item.count,
                                                item.newerThan ? stamp : "0", std::time(nullptr));
    if (made > 0) log_.write("demo: " + std::to_string(made) + " new frames of " + std::string(1, item.letter));
  }
}

void ServiceHost::tick(Clock::time_point now) {
  if (state_ != State::Transfer || !sender_) return;
  sender_->tick(now);
  if (sender_->finished()) {
    sender_.reset();
    prompt();
  }
}

// Valid only while hasDeadline() is true; otherwise there is no sender to ask.
Clock::time_point ServiceHost::deadline() const { return sender_->deadline(); }

}  // namespace simulator
