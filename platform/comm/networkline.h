// A network connection as a comm line: "tcp:HOST:PORT" is a plain TCP connection (a modem
// emulator, a service that speaks over TCP), "telnet:HOST:PORT" the same with the telnet
// handling of telnet.h. HOST is a name, an IPv4 address or an IPv6 address in brackets.
//
// Nothing waits on the connection: characters are taken in as they arrive (the message loop
// wakes for them), and characters to send wait in the output queue while the connection
// cannot take them. The connection is made when the line is opened; a far end that neither
// accepts nor refuses at once is waited for in the background, with what is written kept
// until then. A connection that ends is what a modem reports as a lost carrier: the text
// "NO CARRIER" arrives after the last characters, and the line is gone.
#pragma once

#include <optional>
#include <string>

#include "platform/comm/commline.h"

namespace platform {

struct NetworkAddress {
  std::string host;
  std::string port;
  bool telnet{false};
};

// True for names of the network forms ("tcp:" or "telnet:" in any case), well formed or not.
bool IsNetworkPortName(const std::string& name);
// The address of a well-formed network name.
std::optional<NetworkAddress> ParseNetworkPortName(const std::string& name);

OpenedLine OpenNetworkLine(const NetworkAddress& address, UINT inQueueSize, UINT outQueueSize);

}  // namespace platform
