/*
 * Stands between the line and the host: received bytes are either AT command characters or, while
 * online, data passed to the host with a watch kept for the +++ escape. Dialling starts a call;
 * ATH, the host, a dropped line or a closed connection ends it, all through hangUp(). The escape
 * and the host's hang-up are completed in tick(), so it must run after input and again by
 * deadline().
 */
#include "tools/simulator/modem.h"

#include <algorithm>
#include <cctype>

namespace simulator {

namespace {

constexpr std::size_t kMaxCommandLength = 256;

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// The host asks to hang up while it is still handling input, so its callback only sets a flag for
// tick(). The callbacks hold `this`, so the modem must stay where it was built.
Modem::Modem(Line& line, EventLog& log, const Options& options)
    : line_(line), log_(log), options_(options), host_(line, log, options, [this] { hangUpRequested_ = true; }) {
  line_.onDrop([this] { hangUp("the line dropped"); });
  line_.onConnectionEnd([this] { lineEnded(); });
}

// The connection is already closed here, so the line discards the NO CARRIER from hangUp(). The
// resets give the next connection a fresh command mode.
void Modem::lineEnded() {
  if (state_ != State::Command) hangUp("the connection ended");
  echo_ = true;
  typed_.clear();
  pluses_ = 0;
}

void Modem::reply(const char* text) {
  line_.write("\r\n");
  line_.write(text);
  line_.write("\r\n");
}

void Modem::receive(std::string_view bytes, Clock::time_point now) {
  if (state_ == State::Online) {
    onlineBytes(bytes, now);
  } else {
    for (char c : bytes) commandByte(c);
  }
  lastInput_ = now;
}

void Modem::onlineBytes(std::string_view bytes, Clock::time_point now) {
  const auto guard = std::chrono::milliseconds(options_.guardMs);
  for (char c : bytes) {
    // With a guard of 1000 ms, the last input at 5.0 s and "+++" at 6.2 s, escapeAt_ becomes 7.2
    // s. Any other character, or a fourth plus, clears the count. The pluses still reach the host.
    if (c == '+' && (pluses_ > 0 || now - lastInput_ >= guard) && pluses_ < 3) {
      if (++pluses_ == 3) escapeAt_ = now + guard;
    } else {
      pluses_ = 0;
    }
  }
  host_.receive(bytes, now);
}

void Modem::commandByte(char c) {
  if (echo_) line_.write(std::string(1, c));
  if (c == '\r') {
    const std::string text = typed_;
    typed_.clear();
    command(text);
  } else if (c == 8 || c == 127) {
    if (!typed_.empty()) typed_.pop_back();
  } else if (static_cast<unsigned char>(c) >= 32 && typed_.size() < kMaxCommandLength) {
    typed_ += c;
  }
}

// One command line: "AT" followed by commands; only the ones that change the call matter.
void Modem::command(const std::string& text) {
  const std::string line = upper(text);
  // Noise before the AT is skipped; a line without AT gets no answer.
  const std::size_t at = line.find("AT");
  if (at == std::string::npos) return;
  const std::string commands = line.substr(at + 2);
  log_.write("command: AT" + commands);
  if (commands.empty() || commands[0] == '&' || commands[0] == 'Z' || commands[0] == 'E' ||
      commands[0] == 'S' || commands[0] == 'X' || commands[0] == 'V' || commands[0] == 'M' ||
      commands[0] == 'L' || commands[0] == 'Q') {
    if (commands == "E0") echo_ = false;
    if (commands == "E1" || commands == "Z" || commands == "&F") echo_ = true;
    reply("OK");
  } else if (commands[0] == 'D') {
    if (state_ == State::Command) dial(commands.substr(1));
    else reply("ERROR");
  } else if (commands[0] == 'H') {
    // ATH during a call is answered by NO CARRIER alone.
    if (state_ == State::OnlineCommand) hangUp("ATH");
    else reply("OK");
  } else if (commands[0] == 'O' && state_ == State::OnlineCommand) {
    state_ = State::Online;
    reply("CONNECT");
  } else {
    reply("ERROR");
  }
}

void Modem::dial(const std::string& dialString) {
  std::string number = dialString;
  if (!number.empty() && (number[0] == 'T' || number[0] == 'P')) number.erase(0, 1);
  number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
  if (number.empty()) {
    reply("NO CARRIER");
    return;
  }
  log_.write("dial: " + number);
  state_ = State::Online;
  pluses_ = 0;
  // Started before the reply, so CONNECT counts towards the byte limits of the line faults.
  line_.startCall();
  reply(options_.lineRate > 0 ? ("CONNECT " + std::to_string(options_.lineRate)).c_str() : "CONNECT");
  host_.connected();
}

void Modem::hangUp(const char* why) {
  log_.write(std::string("hang up: ") + why);
  line_.endCall();
  state_ = State::Command;
  echo_ = true;
  typed_.clear();
  reply("NO CARRIER");
  if (hangUpHandler_) hangUpHandler_();
}

void Modem::tick(Clock::time_point now) {
  if (hangUpRequested_) {
    hangUpRequested_ = false;
    hangUp("the service ended the call");
    return;
  }
  // In OnlineCommand the host gets no ticks, so a transfer stands still until ATO.
  if (state_ != State::Online) return;
  if (pluses_ == 3 && now >= escapeAt_ && now - lastInput_ >= std::chrono::milliseconds(options_.guardMs)) {
    pluses_ = 0;
    state_ = State::OnlineCommand;
    log_.write("escape to command mode");
    reply("OK");
  }
  host_.tick(now);
}

Clock::time_point Modem::deadline(Clock::time_point now) const {
  Clock::time_point next = now + std::chrono::seconds(1);
  if (state_ == State::Online && pluses_ == 3) next = std::min(next, escapeAt_);
  // A call lost in mid-transfer leaves hasDeadline() true, so the state is tested as well.
  if (state_ == State::Online && host_.hasDeadline()) next = std::min(next, host_.deadline());
  return next;
}

}  // namespace simulator
