// The simulator's command line.
#pragma once

#include <cstdint>
#include <string>

namespace simulator {

// Faults that tests set to see how the receiver copes. Packet and file numbers count from 1
// within each transfer; the start packet is packet 1.
struct Faults {
  std::uint64_t dropAfterBytes{0};   // 0: never
  double corruptRate{0.0};           // chance that a character of a packet is damaged
  std::uint32_t seed{1};
  int corruptPacket{0};              // damage this packet's check sum...
  int corruptTimes{1};               // ...on its first this many transmissions
  int repeatPacket{0};               // send this packet twice in a row
  int skipPacket{0};                 // leave this packet out (its sequence number is used up)
  std::uint64_t stallAfterBytes{0};  // go quiet once after this many bytes...
  int stallMs{0};                    // ...for this long
  int shortFile{0};                  // send this file with fewer data bytes than its header says
  std::uint64_t shortBy{0};
  // A hostile service: every header claims this size (0: the file's own), and the data of a
  // file goes on without end.
  std::uint64_t claimSize{0};
  bool endlessData{false};
};

struct Options {
  std::string link;          // a symbolic link to the pseudo-terminal's device
  std::string listen;        // HOST:PORT to listen on instead of a pseudo-terminal
  std::string products;      // the product folder
  std::string user;          // the account; empty accepts any user and password
  std::string password;
  std::string log;           // event log file; empty: none
  long lineRate{0};          // bits per second, ten bits a character, never faster; 0: no limit
  int guardMs{1000};         // the silence around "+++"
  int retransmitMs{3000};    // the sender's wait for an answer before sending again
  bool exitOnHangUp{false};  // end when the first call ends
  // The demo service: each fetch first adds new synthetic frames to the product folder for
  // the demo's products that the fetch list names.
  bool demo{false};
  Faults faults;
};

// False (with a message on standard error) when the command line is not understood.
bool ParseOptions(int argc, char** argv, Options& options);

}  // namespace simulator
