/*
 * Drives the comm calls against a pseudo-terminal whose far end the test plays, so no serial
 * hardware is needed. Tests open the slave side through OpenComm, then send, receive or hang up
 * from the other side and compare what the calls report. Arrivals depend on the Qt event loop, so
 * waiting loops process events and carry a deadline.
 */
#include <gtest/gtest.h>

#include <termios.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <string>

#include "platform/comm/comm.h"
#include "platform/comm/tests/linetest.h"
#include "platform/comm/tests/ptypair.h"

namespace {

class CommTest : public linetest::LineTest {
 protected:
  int openPty() {
    // The id is kept even when negative: readAll reads from it, and TearDown closes the line only
    // when it is zero or more.
    id_ = OpenComm(pty_.slavePath().c_str(), 8192, 8192);
    return id_;
  }

  testsupport::PtyPair pty_;
};

TEST(CommDevicePathTest, NamesMapToDevices) {
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"COM1", "/dev/ttyS0"}, {"com4", "/dev/ttyS3"},        {"COM5", ""}, {"COM", ""},
      {"LPT1", ""},           {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"./modem", "./modem"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::CommDevicePath(c.name), c.path) << c.name;
}

TEST_F(CommTest, OpeningFailsWithTheDriversCodes) {
  EXPECT_EQ(OpenComm("/nonexistent/device", 8192, 8192), IE_BADID);
  EXPECT_EQ(OpenComm("LPT1", 8192, 8192), IE_BADID);
  ASSERT_GE(openPty(), 0);
  // The first open still holds the device, so a second one must report it as in use.
  EXPECT_EQ(OpenComm(pty_.slavePath().c_str(), 8192, 8192), IE_OPEN);
}

TEST_F(CommTest, CharactersTravelBothWays) {
  ASSERT_GE(openPty(), 0);
  pty_.send("ATZ\r\nOK\r\n");
  EXPECT_EQ(readAll(9), "ATZ\r\nOK\r\n");
  const std::string out = "ATDT123\r";
  EXPECT_EQ(WriteComm(id_, out.data(), static_cast<int>(out.size())), 8);
  EXPECT_EQ(pty_.receive(out.size()), out);
}

TEST_F(CommTest, ControlBlockSetsTheLine) {
  ASSERT_GE(openPty(), 0);
  DCB dcb;
  dcb.Id = id_;
  dcb.BaudRate = CBR_9600;
  // RTS/CTS and XON/XOFF output flow are asked for together, which Qt's single flow control
  // setting could not express.
  dcb.fOutX = true;
  dcb.fOutxCtsFlow = true;
  dcb.fParity = true;
  ASSERT_EQ(SetCommState(&dcb), 0);
  termios line{};
  // Terminal attributes belong to the device and not to a descriptor, so the test's own slave
  // handle sees what the line has set.
  ASSERT_EQ(tcgetattr(pty_.slave(), &line), 0);
  EXPECT_EQ(cfgetospeed(&line), B9600);
  EXPECT_TRUE(line.c_cflag & CRTSCTS);
  EXPECT_TRUE(line.c_iflag & IXON);
  EXPECT_FALSE(line.c_iflag & IXOFF);
  EXPECT_TRUE(line.c_iflag & INPCK);
  // The block's XON and XOFF characters were left at their defaults, 17 and 19.
  EXPECT_EQ(line.c_cc[VSTART], 17);
  EXPECT_EQ(line.c_cc[VSTOP], 19);

  dcb.BaudRate = CBR_56000;
  dcb.fOutX = false;
  dcb.fInX = true;
  dcb.fOutxCtsFlow = false;
  // Either of the two flags turns CRTSCTS on, so both must be off for the check that it is
  // cleared.
  dcb.fRtsflow = false;
  ASSERT_EQ(SetCommState(&dcb), 0);
  ASSERT_EQ(tcgetattr(pty_.slave(), &line), 0);
  // The speed table maps CBR_56000 to 57600.
  EXPECT_EQ(cfgetospeed(&line), B57600);
  EXPECT_FALSE(line.c_cflag & CRTSCTS);
  EXPECT_FALSE(line.c_iflag & IXON);
  EXPECT_TRUE(line.c_iflag & IXOFF);
}

// The kernel keeps a pseudo-terminal at eight bits without parity; asking for other framing
// is no error there.
TEST_F(CommTest, PseudoTerminalIgnoresFraming) {
  ASSERT_GE(openPty(), 0);
  DCB dcb;
  dcb.Id = id_;
  dcb.ByteSize = 7;
  dcb.Parity = EVENPARITY;
  dcb.StopBits = TWOSTOPBITS;
  EXPECT_EQ(SetCommState(&dcb), 0);
  pty_.send("ok");
  EXPECT_EQ(readAll(2), "ok");
}

TEST_F(CommTest, ControlBlockErrors) {
  DCB dcb;
  dcb.Id = 99;
  EXPECT_EQ(SetCommState(&dcb), IE_NOPEN);
  ASSERT_GE(openPty(), 0);
  dcb.Id = id_;
  dcb.ByteSize = 9;
  EXPECT_EQ(SetCommState(&dcb), IE_BYTESIZE);
  dcb.ByteSize = 8;
  // This value is neither in the speed table nor below CBR_110, so its rate comes out as 0 and is
  // refused.
  dcb.BaudRate = 0xFF99;
  EXPECT_EQ(SetCommState(&dcb), IE_BAUDRATE);
  // Speed and byte size are checked before parity, so both must be valid again for the parity
  // error to show.
  dcb.BaudRate = CBR_19200;
  dcb.Parity = 5;
  EXPECT_EQ(SetCommState(&dcb), IE_DEFAULT);
}

TEST_F(CommTest, AnUnopenedPortReadsNothingAndLosesWrites) {
  char buffer[8];
  EXPECT_EQ(ReadComm(42, buffer, sizeof buffer), 0);
  // A negative result counts the characters lost, here all three.
  EXPECT_EQ(WriteComm(42, "abc", 3), -3);
  COMSTAT status;
  EXPECT_EQ(GetCommError(42, &status), CE_MODE);
  EXPECT_EQ(CloseComm(42), IE_NOPEN);
}

TEST_F(CommTest, QueueStatusCountsUnreadCharacters) {
  ASSERT_GE(openPty(), 0);
  pty_.send("12345");
  COMSTAT status;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  do {
    // The count adds Qt's buffer to the kernel's queue, so it stays right while events move
    // characters from one to the other.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(GetCommError(id_, &status), 0);
  } while (status.cbInQue < 5 && std::chrono::steady_clock::now() < end);
  EXPECT_EQ(status.cbInQue, 5u);
  EXPECT_EQ(readAll(5), "12345");
  GetCommError(id_, &status);
  EXPECT_EQ(status.cbInQue, 0u);
}

TEST_F(CommTest, ALostDeviceIsReportedOnceAndNoLongerWakesTheLoop) {
  ASSERT_GE(openPty(), 0);
  pty_.hangUp();
  int errors = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  char buffer[8];
  while (!(errors & CE_IOE) && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The hang-up is noticed by a read that finds nothing waiting; without this call the error bit
    // would not be set.
    ReadComm(id_, buffer, sizeof buffer);
    errors |= GetCommError(id_, nullptr);
  }
  EXPECT_TRUE(errors & CE_IOE);
  COMSTAT status;
  // Fetching the errors cleared them, so the second call reports none, while lineGone stays set.
  EXPECT_EQ(GetCommError(id_, &status), 0);
  EXPECT_TRUE(status.lineGone);
  EXPECT_EQ(WriteComm(id_, "abc", 3), -3);

  // A hang-up that kept firing would make every wait return at once.
  QTimer timer;
  // The wait below has no timeout, so this timer is what ends it. At 20 ms it fires about 15 times
  // in 300 ms, well under the limit of 40.
  timer.start(20);
  int wakeUps = 0;
  const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < quiet) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ReadComm(id_, buffer, sizeof buffer);
    ++wakeUps;
  }
  EXPECT_LT(wakeUps, 40);
}

}  // namespace
