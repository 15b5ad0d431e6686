/*
 * Checks the packet coding of the transfer protocol from the inside out: first the two codes that
 * turn binary values into printable characters, then whole packets built from them and checked
 * again. Known byte sequences fix the wire format, and round trips show that decoding undoes
 * encoding. The last test damages a good packet in several ways and looks at which error is
 * reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "telvari/transfer/packetcodec.h"

namespace {

using namespace telvari::protocol;

// Takes ints because values such as 0xA0 do not fit a signed char and could not stand in a braced
// list of char.
std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text += static_cast<char>(v);
  return text;
}

// Sixteen bits go out low byte first, six bits per character, each plus 0x20. For 1 the bits
// 00000001 00000000 split into 0, 16 and 0, giving 20 30 20. The third character carries only four
// bits, so 65535 ends in 0x5C and not 0x5F.
TEST(PacketCodecTest, Code6OfTheBoundaryValues) {
  EXPECT_EQ(EncodeCode6(1), bytes({0x20, 0x30, 0x20}));
  EXPECT_EQ(EncodeCode6(65535), bytes({0x5F, 0x5F, 0x5C}));
  EXPECT_EQ(EncodeCode6(0), "   ");
  for (unsigned value : {0u, 1u, 255u, 256u, 1024u, 4660u, 65535u}) {
    std::uint16_t decoded = 0;
    ASSERT_TRUE(DecodeCode6(EncodeCode6(static_cast<std::uint16_t>(value)), decoded));
    EXPECT_EQ(decoded, value);
  }
  std::uint16_t ignored = 0;
  // 0x60 is one above 0x5F, the highest character of this code.
  EXPECT_FALSE(DecodeCode6(bytes({0x20, 0x60, 0x20}), ignored));
  EXPECT_FALSE(DecodeCode6("  ", ignored));
}

// A is 01000001. Its first seven bits are 32, sent as 0x40; the last bit, filled up with zeros, is
// 64, sent as 0xA0 because values from 64 on go to the upper range.
TEST(PacketCodecTest, Code7OfOneByte) {
  EXPECT_EQ(EncodeCode7("A"), bytes({0x40, 0xA0}));
  EXPECT_EQ(DecodeCode7(bytes({0x40, 0xA0})), "A");
}

TEST(PacketCodecTest, Code7LengthsAndRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  struct Case {
    std::size_t bytes;
    std::size_t chars;
  };
  // The length is 8n/7 rounded up: 8 bytes are 64 bits and need 10 characters, 896 bytes fill 1024
  // exactly.
  for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{7, 8}, Case{8, 10}, Case{256, 293}, Case{896, 1024}}) {
    const std::string data = (all + all + all + all).substr(0, c.bytes);
    const std::string chars = EncodeCode7(data);
    EXPECT_EQ(chars.size(), c.chars) << c.bytes;
    for (char ch : chars) EXPECT_TRUE(IsDataCharacter(static_cast<unsigned char>(ch)));
    EXPECT_EQ(DecodeCode7(chars), data);
  }
}

TEST(PacketCodecTest, DataCharacterRanges) {
  for (int c = 0; c < 256; ++c) {
    // Two ranges of 64 characters give the 128 values that seven bits need.
    const bool valid = (c >= 32 && c <= 95) || (c >= 160 && c <= 223);
    EXPECT_EQ(IsDataCharacter(static_cast<unsigned char>(c)), valid) << c;
  }
}

TEST(PacketCodecTest, StartPacketAndFirstReady) {
  EXPECT_EQ(BuildPacket(kTypeStart, 1), bytes({0x7B, 0x2F, 0x2B, 0x40, 0x29, 0x20, 0x20, 0x20, 0x7D}));
  EXPECT_EQ(kDc1 + BuildPacket(kTypeReady, 2) + kLineFeed,
            bytes({0x11, 0x7B, 0x47, 0x56, 0x50, 0x52, 0x20, 0x20, 0x20, 0x7D, 0x0A}));
}

TEST(PacketCodecTest, SequenceCodesSkipFour) {
  // Indexed by sequence number; entry 0 is not used. The code sits in the top three bits, so 0x04
  // (code 0) and 0x84 (code 4) belong to no sequence and give 0.
  const int codes[] = {0, 1, 2, 3, 5, 6, 7};
  for (int s = 1; s <= 6; ++s) {
    const unsigned char byte = TypeAndSequence(kTypeData, s);
    EXPECT_EQ(byte >> 5, codes[s]);
    EXPECT_EQ(SequenceOf(byte), s);
    EXPECT_EQ(TypeOf(byte), kTypeData);
  }
  EXPECT_EQ(SequenceOf(0x04), 0);
  EXPECT_EQ(SequenceOf(0x84), 0);
  EXPECT_EQ(NextSequence(6), 1);
  EXPECT_EQ(NextSequence(3), 4);
}

TEST(PacketCodecTest, CheckAcceptsGoodPacketsAndRejectsDamage) {
  const std::string data = EncodeCode7("N3:C12:");
  const std::string wire = BuildPacket(kTypeHeader, 4, data);
  // CheckPacket takes the packet without its opening and closing brace.
  const std::string body = wire.substr(1, wire.size() - 2);
  Packet packet;
  ASSERT_EQ(CheckPacket(body, packet), PacketCheck::Good);
  EXPECT_EQ(packet.type, kTypeHeader);
  EXPECT_EQ(packet.sequence, 4);
  EXPECT_EQ(packet.dataChars, data);

  std::string flipped = body;
  // The replacement is itself a legal data character, so only the checksum can reveal it. The
  // brace put in below is outside both ranges and is reported as a bad character instead.
  flipped[9] = static_cast<char>(flipped[9] == ' ' ? '!' : ' ');
  EXPECT_EQ(CheckPacket(flipped, packet), PacketCheck::BadChecksum);
  std::string invalid = body;
  invalid[8] = '{';
  EXPECT_EQ(CheckPacket(invalid, packet), PacketCheck::BadDataCharacter);
  EXPECT_EQ(CheckPacket(body.substr(0, body.size() - 1), packet), PacketCheck::BadChecksum);
  EXPECT_EQ(CheckPacket(body + "A", packet), PacketCheck::BadChecksum);
  EXPECT_EQ(CheckPacket("/+@", packet), PacketCheck::BadChecksum);
}

}  // namespace
