/*
 * Packs values and bytes into characters for the line and unpacks them again. BuildPacket
 * assembles the type and sequence byte, the length and the data, and puts a check sum over them in
 * front. CheckPacket reverses this and fills its packet only when everything agrees. The data
 * stays in its 7-bit coding on both ways: callers run EncodeCode7 before building and DecodeCode7
 * after checking. The functions share nothing but constant tables.
 */
#include "telvari/transfer/packetcodec.h"

#include <array>

namespace telvari::protocol {

namespace {

// Entry i is the remainder left by byte i after eight shifts. Bits above the sixteenth pile up in
// crc, but only 0x8000 is tested and the cast drops them. For i = 1, seven shifts turn 0x0100 into
// 0x8000, and the eighth yields 0x1021.
constexpr std::array<std::uint16_t, 256> makeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[i] = static_cast<std::uint16_t>(crc);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = makeCrcTable();
static_assert(kCrcTable[1] == 0x1021);

// Sequence numbers 1 to 6 and the code each travels as.
constexpr std::array<int, 7> kSequenceCode = {0, 1, 2, 3, 5, 6, 7};
constexpr std::array<int, 8> kSequenceOfCode = {0, 1, 2, 3, 0, 4, 5, 6};

constexpr int kCode6First = 32;
constexpr int kCode6Last = 95;

bool isCode6Character(unsigned char c) { return c >= kCode6First && c <= kCode6Last; }

}  // namespace

int NextSequence(int sequence) { return sequence >= 6 ? 1 : sequence + 1; }

std::string EncodeCode6(std::uint16_t value) {
  const unsigned low = value & 0xFF;
  const unsigned high = value >> 8;
  // For 0x0123, low is 35 and high is 1, so the groups are 8, 48 and 4, sent as "(P$". Sixteen
  // bits leave the last group's two lowest bits zero.
  const unsigned groups[3] = {low >> 2, ((low & 0x03) << 4) | (high >> 4), (high & 0x0F) << 2};
  std::string chars;
  for (unsigned group : groups) chars += static_cast<char>(kCode6First + group);
  return chars;
}

bool DecodeCode6(std::string_view chars, std::uint16_t& value) {
  if (chars.size() != 3) return false;
  unsigned groups[3];
  for (int i = 0; i < 3; ++i) {
    const auto c = static_cast<unsigned char>(chars[i]);
    if (!isCode6Character(c)) return false;
    groups[i] = c - kCode6First;
  }
  // "(P$" gives groups 8, 48 and 4, hence low = 32 + 3 = 35 and high = 0 + 1. The two lowest bits
  // of the third group are ignored.
  const unsigned low = (groups[0] << 2) | (groups[1] >> 4);
  const unsigned high = ((groups[1] & 0x0F) << 4) | (groups[2] >> 2);
  value = static_cast<std::uint16_t>(low | (high << 8));
  return true;
}

bool IsDataCharacter(unsigned char c) { return (c >= 32 && c <= 95) || (c >= 160 && c <= 223); }

std::string EncodeCode7(std::string_view bytes) {
  std::string chars;
  chars.reserve((bytes.size() * 8 + 6) / 7);
  // Only the lowest `count` bits are still to be sent; older ones drift off the top. The single
  // byte 0x41 emits group 32 as character 64, then its last bit, padded to group 64, as character
  // 160.
  unsigned bits = 0;
  int count = 0;
  auto emit = [&chars](unsigned group) {
    chars += static_cast<char>(group < 64 ? 32 + group : 96 + group);
  };
  for (char byte : bytes) {
    bits = (bits << 8) | static_cast<unsigned char>(byte);
    count += 8;
    while (count >= 7) {
      count -= 7;
      emit((bits >> count) & 0x7F);
    }
  }
  if (count > 0) emit((bits << (7 - count)) & 0x7F);
  return chars;
}

std::string DecodeCode7(std::string_view chars) {
  std::string bytes;
  bytes.reserve(chars.size() * 7 / 8);
  unsigned bits = 0;
  int count = 0;
  for (char ch : chars) {
    const auto c = static_cast<unsigned char>(ch);
    // Relies on CheckPacket having accepted the characters, since nothing is verified here: 32 to
    // 95 become 0 to 63, and 160 to 223 become 64 to 127.
    bits = (bits << 7) | ((c < 96 ? c - 32 : c - 96) & 0x7F);
    count += 7;
    // At most 7 bits wait before a character adds 7, so one byte per round is enough. Bits left at
    // the end are the encoder's padding.
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

// Each byte enters at the low end and not through the table index, so "ab" gives 0x6162 and the
// table first matters at the third byte. Folding the byte into the index, as many CRC routines do,
// would give different sums.
std::uint16_t Checksum(std::string_view bytes) {
  unsigned crc = 0;
  for (char byte : bytes)
    crc = kCrcTable[crc >> 8] ^ ((crc << 8) & 0xFFFF) ^ static_cast<unsigned char>(byte);
  return static_cast<std::uint16_t>(crc);
}

unsigned char TypeAndSequence(char type, int sequence) {
  // Type 'd' with number 4 gives code 5 and the byte 0xA4. For numbers 1 to 6 the byte stays clear
  // of the control ranges 0 to 31 and 128 to 159; any other number gets code 0.
  const int code = sequence >= 1 && sequence <= 6 ? kSequenceCode[sequence] : 0;
  return static_cast<unsigned char>((code << 5) | (type & 0x1F));
}

char TypeOf(unsigned char typeAndSequence) {
  return static_cast<char>((typeAndSequence & 0x1F) + 96);
}

int SequenceOf(unsigned char typeAndSequence) { return kSequenceOfCode[typeAndSequence >> 5]; }

std::string BuildPacket(char type, int sequence, std::string_view dataChars) {
  std::string covered;
  covered += static_cast<char>(TypeAndSequence(type, sequence));
  covered += EncodeCode6(static_cast<std::uint16_t>(dataChars.size()));
  covered += dataChars;
  return kPacketStart + EncodeCode6(Checksum(covered)) + covered + kPacketEnd;
}

PacketCheck CheckPacket(std::string_view body, Packet& packet) {
  std::uint16_t length = 0;
  std::uint16_t checksum = 0;
  // The size test must come first, because substr throws when its start lies beyond the end.
  if (body.size() < kHeaderChars || !DecodeCode6(body.substr(4, 3), length) ||
      !DecodeCode6(body.substr(0, 3), checksum))
    return PacketCheck::BadChecksum;
  const std::string_view data = body.substr(kHeaderChars);
  // Runs before the check sum comparison, so that a damaged data character gets its own result.
  // Characters beyond the stated length are left to the size comparison.
  for (std::size_t i = 0; i < data.size() && i < length; ++i)
    if (!IsDataCharacter(static_cast<unsigned char>(data[i]))) return PacketCheck::BadDataCharacter;
  // The length must account for exactly the characters that came: a longer packet is as
  // damaged as a shorter one, even if its first characters happen to add up.
  if (data.size() != length || Checksum(body.substr(3)) != checksum)
    return PacketCheck::BadChecksum;
  const auto typeAndSequence = static_cast<unsigned char>(body[3]);
  packet.type = TypeOf(typeAndSequence);
  packet.sequence = SequenceOf(typeAndSequence);
  packet.dataChars = std::string(data);
  return PacketCheck::Good;
}

}  // namespace telvari::protocol
