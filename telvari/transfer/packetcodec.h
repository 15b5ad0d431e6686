// The service's packet protocol on the wire: the two character codings, the check sum and the
// packet layout. Shared by the receiver and by the service simulator that plays the sender.
//
//   DC1 '{' check(3, Code6) type+sequence(1) length(3, Code6) data(L, Code7) '}' LF
//
// DC1 and the line feed go around the packets the receiver sends; the check sum covers the
// type and sequence byte, the three length characters and the data characters as sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvari::protocol {

inline constexpr char kDc1 = 17;
inline constexpr char kPacketStart = '{';
inline constexpr char kPacketEnd = '}';
inline constexpr char kTextMark = '|';
inline constexpr char kLineFeed = '\n';

inline constexpr std::size_t kHeaderChars = 7;  // check sum, type and sequence, length
inline constexpr std::size_t kMaxDataChars = 1024;
inline constexpr std::size_t kMaxPacketChars = kHeaderChars + kMaxDataChars;  // between braces
inline constexpr std::size_t kMaxDataBytes = kMaxDataChars * 7 / 8;           // 896

inline constexpr char kTypeStart = 'i';
inline constexpr char kTypeReady = 'r';
inline constexpr char kTypeHeader = 'b';
inline constexpr char kTypeData = 'd';
inline constexpr char kTypeEndOfFile = 'e';
inline constexpr char kTypeEnd = 'o';

// Sequence numbers run 1 to 6.
inline constexpr int kFirstSequence = 1;
int NextSequence(int sequence);

// A 16-bit value as three characters 32 to 95: low byte first, cut into groups of 6 bits.
std::string EncodeCode6(std::uint16_t value);
// False when a character lies outside 32 to 95.
bool DecodeCode6(std::string_view chars, std::uint16_t& value);

// Bytes as 7-bit groups: ceil(8n / 7) characters in 32 to 95 and 160 to 223.
std::string EncodeCode7(std::string_view bytes);
// floor(7m / 8) bytes from m characters.
std::string DecodeCode7(std::string_view chars);
bool IsDataCharacter(unsigned char c);

// CRC-16 with polynomial 0x1021, most significant bit first, starting at 0.
std::uint16_t Checksum(std::string_view bytes);

// The type and sequence byte: the type letter's low 5 bits, the sequence code on top
// (numbers 1 to 3 as 1 to 3, numbers 4 to 6 as 5 to 7). A code of 0 or 4 reads as number 0.
unsigned char TypeAndSequence(char type, int sequence);
char TypeOf(unsigned char typeAndSequence);
int SequenceOf(unsigned char typeAndSequence);

// A packet from '{' to '}' inclusive, around Code7 data characters.
std::string BuildPacket(char type, int sequence, std::string_view dataChars = {});

struct Packet {
  char type{0};
  int sequence{0};
  std::string dataChars;
};

enum class PacketCheck {
  Good,
  BadDataCharacter,  // a data character outside the valid ranges
  BadChecksum,       // the check sum, the length or the framing does not add up
};

// Checks the characters received between the braces and splits them into a packet.
PacketCheck CheckPacket(std::string_view body, Packet& packet);

}  // namespace telvari::protocol
