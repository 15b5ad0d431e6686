// A termination signal reaches the real modem program whatever its macro is doing: looping
// without a pause, waiting for a very long time, or showing a message to nobody. The program
// closes as its user would close it, with the End macro in automatic mode, and is gone within
// a few seconds.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <thread>

#include "platform/comm/tests/ptypair.h"
#include "telvari/transfer/packetcodec.h"
#include "telvari/transfer/receiver.h"
#include "testsupport/childprocess.h"
#include "testsupport/workspace.h"

namespace telvari::testing {
namespace {

using std::chrono::seconds;
using testsupport::ChildProcess;

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

  void writeSettings(const std::string& autoLogin) {
    testsupport::writeFile(workspace_.windir() / "TELVARI.INI",
                           "[Config]\nPort=" + pty_.slavePath() + "\nMacroDelay=0\n[AutoLogin]\n" + autoLogin);
  }
  void writeMacro(const std::string& name, const std::string& text) {
    testsupport::writeFile(workspace_.cwd() / name, text);
  }
  std::unique_ptr<ChildProcess> start(const std::string& commandLine) {
    std::vector<std::string> args = {std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/telvari"};
    if (!commandLine.empty()) args.push_back(commandLine);
    return std::make_unique<ChildProcess>(args, (workspace_.root() / "telvari.out").string());
  }
  // Everything the program has sent, once `text` is among it.
  std::string sentUpTo(const std::string& text) {
    std::string sent;
    const auto end = std::chrono::steady_clock::now() + seconds(10);
    while (sent.find(text) == std::string::npos && std::chrono::steady_clock::now() < end)
      sent += pty_.receive(1, std::chrono::milliseconds(100));
    return sent;
  }

  testsupport::ScopedWorkspace workspace_;
  testsupport::PtyPair pty_;
};

TEST_F(SignalTest, ARunningMacroEndsAtItsNextStepOrWait) {
  struct Case {
    const char* what{""};
    const char* macro{""};
    int signal{SIGTERM};
  };
  const Case cases[] = {
      {"a loop without a pause", "TRANSMIT \"running\"\n: again\nSET n = $n + 1\nGOTO again\n", SIGTERM},
      {"an hour's WAITFOR", "TRANSMIT \"running\"\nWAITFOR 36000 NEVER\nEND\n", SIGHUP},
      {"a long WAIT", "TRANSMIT \"running\"\nWAIT 30000\nEND\n", SIGINT},
      {"a message nobody answers", "TRANSMIT \"running\"\nMESSAGE \"Hei\"\nEND\n", SIGTERM},
  };
  writeSettings("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeMacro("case.tmk", c.macro);
    const auto telvari = start("-mcase.tmk");
    ASSERT_NE(sentUpTo("running").find("running"), std::string::npos);
    telvari->signal(c.signal);
    EXPECT_EQ(telvari->wait(seconds(10)), 0) << testsupport::readFile(workspace_.root() / "telvari.out");
  }
}

// A line that takes nothing more (the far end reads nothing, flow control held off) keeps a
// TRANSMIT trying for a while; the signal does not wait for it to give up.
TEST_F(SignalTest, ATransmitIntoALineThatTakesNothingEndsAtOnce) {
  writeSettings("");
  writeMacro("case.tmk", "TRANSMIT \"running\"\nSET s = \"" + std::string(1000, 'x') +
                             "\"\n: again\nTRANSMIT $s\nGOTO again\n");
  const auto telvari = start("-mcase.tmk");
  ASSERT_NE(sentUpTo("running").find("running"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  telvari->signal(SIGTERM);
  EXPECT_EQ(telvari->wait(seconds(3)), 0);
}

// In automatic mode the close runs the End macro, which hangs up the modem; an End macro that
// goes on and on is stopped after a moment of its own.
TEST_F(SignalTest, InAutomaticModeTheEndMacroRunsWithAShortLimit) {
  writeSettings("Start=start.tmk\nEnd=end.tmk\n");
  writeMacro("start.tmk", "TRANSMIT \"running\"\n: again\nGOTO again\n");
  writeMacro("end.tmk", "TRANSMITLF \"ATH\"\n: again\nWAIT 10\nGOTO again\n");
  const auto telvari = start("");
  ASSERT_NE(sentUpTo("running").find("running"), std::string::npos);
  telvari->signal(SIGTERM);
  EXPECT_NE(sentUpTo("ATH\r").find("ATH\r"), std::string::npos);
  EXPECT_EQ(telvari->wait(seconds(20)), 0);
}

// A sender that falls silent in the middle of a file, or keeps sending text that is never a
// packet, would hold the transfer for its time-outs (25 s and 50 s): the signal ends it at
// once, with the end packets a stop sends.
TEST_F(SignalTest, ATransferEndsAtOnceWhateverTheSenderDoes) {
  struct Case {
    const char* what{""};
    std::string afterHeader;
  };
  const Case cases[] = {
      {"a silent sender", ""},
      {"text without an end", "|" + std::string(2000, 'x')},
  };
  writeSettings("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto telvari = start("-m");
    // The start packet is offered until the port is open and the transfer answers it; a
    // repeated one is ignored.
    const std::string ready2 = protocol::BuildPacket(protocol::kTypeReady, 2);
    std::string sent;
    for (int attempt = 0; attempt < 50 && sent.find(ready2) == std::string::npos; ++attempt) {
      pty_.send(BuildTrigger());
      sent += pty_.receive(1, std::chrono::milliseconds(200));
    }
    ASSERT_NE(sent.find(ready2), std::string::npos);
    const std::string ready3 = protocol::BuildPacket(protocol::kTypeReady, 3);
    pty_.send(protocol::BuildPacket(protocol::kTypeHeader, 2, protocol::EncodeCode7("a.bin 100000 19951203120000")));
    ASSERT_NE(sentUpTo(ready3).find(ready3), std::string::npos);
    pty_.send(c.afterHeader);
    telvari->signal(SIGTERM);
    const std::string stop = protocol::BuildPacket(protocol::kTypeEnd, 3);
    EXPECT_NE(sentUpTo(stop).find(stop), std::string::npos);
    EXPECT_EQ(telvari->wait(seconds(5)), 0);
  }
}

}  // namespace
}  // namespace telvari::testing
