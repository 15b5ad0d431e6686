// Network lines behind the comm calls, against a listening socket the test holds, and the
// telnet handling on its own.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <string>
#include <vector>

#include "platform/comm/comm.h"
#include "platform/comm/networkline.h"
#include "platform/comm/telnet.h"
#include "platform/comm/tests/linetest.h"
#include "platform/comm/tests/loopbackserver.h"

namespace {

using namespace std::string_literals;

// Pairs the line under test with a server on the loopback address, so each test controls both ends
// of the connection.
class NetworkLineTest : public linetest::LineTest {
 protected:
  int open(const char* scheme = "tcp") {
    id_ = OpenComm(server_.name(scheme).c_str(), 8192, 8192);
    // The server needs the accepted connection before it can send or receive. ADD_FAILURE is used
    // because the fatal ASSERT macros cannot stand in a function that returns a value.
    if (id_ >= 0 && !server_.accept()) ADD_FAILURE() << "no connection came";
    return id_;
  }
  void write(const std::string& bytes) {
    // The count is of characters handed in, not of bytes on the wire: on a telnet line "a", 255,
    // "b" counts as 3 though 4 bytes travel.
    EXPECT_EQ(WriteComm(id_, bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
  }

  testsupport::LoopbackServer server_;
};

TEST(NetworkPortNameTest, TheFormsOfANetworkLine) {
  struct Case {
    const char* name{""};
    bool network{false};
    bool wellFormed{false};
    const char* host{""};
    const char* port{""};
    bool telnet{false};
  };
  // Malformed rows still count as network names, so the two functions are checked apart. Ports 0
  // and 65536 lie just outside the valid range, and an IPv6 address without brackets is refused
  // because its colons cannot be told from the one before the port.
  const Case cases[] = {
      {"tcp:127.0.0.1:2323", true, true, "127.0.0.1", "2323", false},
      {"TELNET:modem.example:23", true, true, "modem.example", "23", true},
      {"tcp:[::1]:6400", true, true, "::1", "6400", false},
      {"tcp:localhost", true, false},
      {"tcp::23", true, false},
      {"tcp:host:0", true, false},
      {"tcp:host:65536", true, false},
      {"tcp:host:2a", true, false},
      {"tcp:::1:23", true, false},
      {"tcp:[]:23", true, false},
      {"COM1", false, false},
      {"/dev/ttyUSB0", false, false},
      {"telnetx:host:23", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsNetworkPortName(c.name), c.network) << c.name;
    const auto address = platform::ParseNetworkPortName(c.name);
    // Being fatal, this check ends the test on a mismatch, before a missing address could be used.
    ASSERT_EQ(address.has_value(), c.wellFormed) << c.name;
    if (!address) continue;
    EXPECT_EQ(address->host, c.host) << c.name;
    EXPECT_EQ(address->port, c.port) << c.name;
    EXPECT_EQ(address->telnet, c.telnet) << c.name;
  }
  // A network name has no device path, even when well formed.
  EXPECT_EQ(platform::CommDevicePath("tcp:host:23"), "");
}

TEST(TelnetTest, CommandsAreTakenOutAndEveryOptionRefused) {
  const std::string iac = "\xFF";
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // as they arrive
    std::string data;
    std::string replies;
  };
  // Literals are split after some hex escapes because a following letter such as "b" would be read
  // as another hex digit. The s suffix keeps the zero byte, at which a plain C string would end.
  // In the skipped subnegotiation the doubled 255 must not end it: the second 255 is not SE, so
  // skipping goes on until 255 240.
  const Case cases[] = {
      {"plain data", {"CONNECT\r\n"}, "CONNECT\r\n", ""},
      {"a doubled 255 is data", {"a" + iac + iac + "b"}, "a\xFF" "b", ""},
      {"DO is answered WONT", {iac + "\xFD\x01" "ok"}, "ok", iac + "\xFC\x01"},
      {"WILL is answered DONT", {iac + "\xFB\x03"}, "", iac + "\xFE\x03"},
      {"DONT and WONT are not answered", {iac + "\xFE\x05" + iac + "\xFC\x05" "x"}, "x", ""},
      {"a subnegotiation is skipped", {"a" + iac + "\xFA\x18\x01" + iac + iac + "vt" + iac + "\xF0" "b"}, "ab", ""},
      {"other commands carry nothing", {iac + "\xF1" + iac + "\xF9" + iac + "\xF3" "z"}, "z", ""},
      {"pieces split inside commands", {"a" + iac, "\xFD", "\x18" "b" + iac, iac + "c"}, "ab\xFF" "c",
       iac + "\xFC\x18"},
      {"split inside a subnegotiation", {iac + "\xFA\x1F", "\x00\x50"s + iac, "\xF0" "d"}, "d", ""},
      {"several negotiations at once", {iac + "\xFD\x01" + iac + "\xFB\x01" + iac + "\xFD\x1F"}, "",
       iac + "\xFC\x01" + iac + "\xFE\x01" + iac + "\xFC\x1F"},
  };
  for (const Case& c : cases) {
    // A fresh receiver for each row, since one left inside a command would misread the next row's
    // first byte.
    platform::TelnetReceiver receiver;
    std::string data;
    std::string replies;
    // The same receiver takes all pieces, because its state must outlast a call: "a" 255, then
    // 253, then 24 is one DO split over three pieces, answered by 255 252 24.
    for (const std::string& piece : c.pieces) receiver.receive(piece, data, replies);
    EXPECT_EQ(data, c.data) << c.what;
    EXPECT_EQ(replies, c.replies) << c.what;
  }
}

TEST(TelnetTest, The255OfTheDataGoesDoubled) {
  EXPECT_EQ(platform::TelnetEscape("ATZ\r"), "ATZ\r");
  // Each 255 is doubled on its own, so a pair in the data becomes four and these 5 bytes become 8.
  EXPECT_EQ(platform::TelnetEscape("a\xFF" "b\xFF\xFF"), "a\xFF\xFF" "b\xFF\xFF\xFF\xFF");
  EXPECT_EQ(platform::TelnetEscape(""), "");
}

TEST_F(NetworkLineTest, CharactersTravelBothWays) {
  ASSERT_GE(open(), 0);
  server_.send("\r\nCONNECT 57600\r\n\xE4\xFF");
  EXPECT_EQ(readAll(18), "\r\nCONNECT 57600\r\n\xE4\xFF");
  // A plain TCP line sends 255 as it is, so 9 bytes arrive; telnet would make them 10.
  write("ATDT123\r\xFF");
  EXPECT_EQ(server_.receive(9), "ATDT123\r\xFF");
  COMSTAT status;
  EXPECT_EQ(GetCommError(id_, &status), 0);
  EXPECT_FALSE(status.lineGone);
}

// Speed, framing and flow control mean nothing on a connection.
TEST_F(NetworkLineTest, SerialSettingsAreAcceptedWithoutEffect) {
  ASSERT_GE(open(), 0);
  DCB dcb;
  dcb.Id = id_;
  // A serial line refuses this speed, byte size and parity; here the same values must pass.
  dcb.BaudRate = 0xFF99;
  dcb.ByteSize = 9;
  dcb.Parity = 7;
  dcb.fOutX = dcb.fInX = dcb.fOutxCtsFlow = true;
  EXPECT_EQ(SetCommState(&dcb), 0);
  EXPECT_EQ(SetCommBreak(id_), 0);
  EXPECT_EQ(ClearCommBreak(id_), 0);
  server_.send("ok");
  EXPECT_EQ(readAll(2), "ok");
}

TEST_F(NetworkLineTest, AnEndedConnectionIsALostCarrier) {
  ASSERT_GE(open(), 0);
  server_.send("HAKU> ");
  // Closing right after sending checks the order: the 6 characters already sent must come before
  // the 14 of the carrier text, 20 in all.
  server_.closeConnection();
  EXPECT_EQ(readAll(20), "HAKU> \r\nNO CARRIER\r\n");
  COMSTAT status;
  GetCommError(id_, &status);
  EXPECT_TRUE(status.lineGone);
  EXPECT_EQ(status.cbInQue, 0u);
  // All 7 characters are reported lost, as on a serial device that went away.
  EXPECT_EQ(WriteComm(id_, "LOPETA\r", 7), -7);
  char buffer[8];
  EXPECT_EQ(ReadComm(id_, buffer, sizeof buffer), 0);
  DCB dcb;
  dcb.Id = id_;
  EXPECT_EQ(SetCommState(&dcb), IE_NOPEN);
}

TEST_F(NetworkLineTest, OpeningFailsWithTheDriversCodes) {
  // Without a port the name is malformed, which counts as a bad id and not as a failed connection.
  EXPECT_EQ(OpenComm("tcp:127.0.0.1", 8192, 8192), IE_BADID);
  ASSERT_GE(open(), 0);
  EXPECT_EQ(OpenComm(server_.name().c_str(), 8192, 8192), IE_OPEN);
  // A port where nothing listens any more refuses at once.
  std::string refusedName;
  {
    // The inner scope closes the listener before the name is used, which leaves a port number that
    // was just free.
    testsupport::LoopbackServer gone;
    refusedName = gone.name();
  }
  EXPECT_EQ(OpenComm(refusedName.c_str(), 8192, 8192), IE_NOCONNECT);
}

TEST_F(NetworkLineTest, ATelnetLineRefusesOptionsAndDoublesThe255) {
  ASSERT_GE(open("telnet"), 0);
  server_.send("\xFF\xFD\x01" "Tunnus: \xFF\xFF\xFF\xFB\x03");
  // Of the 16 bytes sent, 9 are data: the 8 characters of the prompt and one 255 from the doubled
  // pair. The two requests leave only their 3-byte refusals, checked next.
  EXPECT_EQ(readAll(9), "Tunnus: \xFF");
  EXPECT_EQ(server_.receive(6), "\xFF\xFC\x01\xFF\xFE\x03");
  write("a\xFF" "b");
  EXPECT_EQ(server_.receive(4), "a\xFF\xFF" "b");
}

// Each request is refused, but a far end that never reads the refusals must not make them
// pile up in the line: its requests wait in the connection instead.
TEST_F(NetworkLineTest, RefusalsNobodyReadsDoNotPileUp) {
  ASSERT_GE(open("telnet"), 0);
  std::string requests;
  // One batch is 300000 bytes, each 3-byte request owing a refusal of the same size.
  for (int i = 0; i < 100000; ++i) requests += "\xFF\xFD\x01";
  std::size_t offered = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (offered < (32u << 20) && std::chrono::steady_clock::now() < end) {
    // The offer does not wait, so a full connection adds 0 and the loop runs on to its deadline.
    // The server never reads here, which leaves the refusals nowhere to go.
    offered += server_.offer(requests);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    char buffer[256];
    ReadComm(id_, buffer, sizeof buffer);
  }
  COMSTAT status;
  // Refusals match requests byte for byte, so a line that kept them all could hold nearly as much
  // as was offered, up to about 32 MiB, far above the 8 MiB allowed.
  GetCommError(id_, &status);
  // The line's queue and what the connection itself holds unsent.
  EXPECT_LT(status.cbOutQue, 8u << 20) << offered << " bytes of requests offered";
}

}  // namespace
