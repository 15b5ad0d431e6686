// The little of the telnet protocol a line needs to reach a service or a modem emulator behind
// a telnet port: every option the far end offers or asks for is refused, its commands are
// taken out of the data, and the byte 255 in the data travels doubled.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned char kTelnetIac = 255;
inline constexpr unsigned char kTelnetDont = 254;
inline constexpr unsigned char kTelnetDo = 253;
inline constexpr unsigned char kTelnetWont = 252;
inline constexpr unsigned char kTelnetWill = 251;
inline constexpr unsigned char kTelnetSubnegotiation = 250;  // SB
inline constexpr unsigned char kTelnetSubnegotiationEnd = 240;  // SE

class TelnetReceiver {
 public:
  // Takes bytes as they came from the connection, in pieces of any size: appends their data
  // to `data` and the refusals owed to the far end to `replies`.
  void receive(std::string_view bytes, std::string& data, std::string& replies);

 private:
  enum class State { Data, Command, Option, Subnegotiation, SubnegotiationCommand };

  State state_{State::Data};
  unsigned char verb_{0};  // DO, DONT, WILL or WONT while its option byte is awaited
};

// Data as it goes on a telnet connection: every 255 doubled.
std::string TelnetEscape(std::string_view data);

}  // namespace platform
