#include "platform/comm/telnet.h"

namespace platform {

namespace {

bool isNegotiation(unsigned char c) {
  return c == kTelnetDo || c == kTelnetDont || c == kTelnetWill || c == kTelnetWont;
}

// DO is answered with WONT and WILL with DONT. DONT and WONT ask for what already holds, and
// answering them would start a loop of refusals.
void refuse(unsigned char verb, unsigned char option, std::string& replies) {
  if (verb != kTelnetDo && verb != kTelnetWill) return;
  replies += static_cast<char>(kTelnetIac);
  replies += static_cast<char>(verb == kTelnetDo ? kTelnetWont : kTelnetDont);
  replies += static_cast<char>(option);
}

}  // namespace

void TelnetReceiver::receive(std::string_view bytes, std::string& data, std::string& replies) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    switch (state_) {
      case State::Data:
        if (c == kTelnetIac) state_ = State::Command;
        else data += byte;
        break;
      case State::Command:
        state_ = State::Data;
        if (c == kTelnetIac) {
          data += byte;
        } else if (isNegotiation(c)) {
          verb_ = c;
          state_ = State::Option;
        } else if (c == kTelnetSubnegotiation) {
          state_ = State::Subnegotiation;
        }
        // Any other command (NOP, go ahead, break...) carries nothing for the line.
        break;
      case State::Option:
        refuse(verb_, c, replies);
        state_ = State::Data;
        break;
      case State::Subnegotiation:
        // Nothing was agreed, so a subnegotiation is skipped whole.
        if (c == kTelnetIac) state_ = State::SubnegotiationCommand;
        break;
      case State::SubnegotiationCommand:
        state_ = c == kTelnetSubnegotiationEnd ? State::Data : State::Subnegotiation;
        break;
    }
  }
}

std::string TelnetEscape(std::string_view data) {
  std::string escaped;
  escaped.reserve(data.size());
  for (const char byte : data) {
    escaped += byte;
    if (static_cast<unsigned char>(byte) == kTelnetIac) escaped += byte;
  }
  return escaped;
}

}  // namespace platform
