// The receiver, driven by a scripted sender over the program's pseudo-terminal: framing,
// acknowledgements, retransmission requests, errors and what becomes of each file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QMenuBar>
#include <QTimer>

#include "platform/core/dostime.h"
#include "platform/gui/menutemplate.h"
#include "telvari/tests/programfixture.h"
#include "telvari/tests/scriptedsender.h"
#include "telvari/texts.h"
#include "telvari/transfer/receivedfile.h"
#include "telvari/transfer/receiver.h"
#include "testsupport/localtime.h"

namespace telvari::testing {
namespace {

using namespace protocol;
using std::chrono::milliseconds;

// Gives the text the way a history line frames it, so that tests can compare whole lines.
std::string log(TextId id) { return FormatText(TextId::LogLineFormat, Text(id)); }


// Each test gives transfer() a script for the sender's side and afterwards checks the history, the
// files and the window. The helpers follow one numbering rule: the receiver answers packet n with
// a ready packet numbered n + 1, the number it wants next.
class TransferTest : public ProgramTest {
 protected:
  // Runs `script` as the sender and the program's loop until the transfer has ended.
  void transfer(const std::function<void(ScriptedSender&)>& script) {
    // Called before the thread starts, so that the program is set up on the main thread and the
    // script touches only the pseudo-terminal.
    program();
    // The thread borrows script and this by reference, which holds because transfer() joins it
    // before returning.
    std::thread sender([this, &script] {
      ScriptedSender s(pty_);
      script(s);
    });
    // This has to stay an EXPECT: an ASSERT would return with the thread still joinable, and
    // destroying it would then terminate the whole test program.
    EXPECT_TRUE(pumpUntil([this] { return ended(); }, std::chrono::seconds(20)));
    sender.join();
  }
  bool ended() {
    // The line with the duration marks the end, and only its beginning is compared because the
    // time varies. The search covers the whole history, so a second transfer in the same program
    // would look finished at once; tests that loop over cases reset program_ first.
    for (const std::string& line : history())
      if (line.rfind("< Tiedonsiirto kesti", 0) == 0) return true;
    return false;
  }
  bool logged(TextId id) { return historyHas(log(id)); }
  std::string screenText() {
    std::string text;
    for (int row = 0; row < program().screen().rows(); ++row) text += program().screen().line(row) + "\n";
    return text;
  }
  std::string temporaryFile() { return testsupport::readFile(workspace_.cwd() / kTemporaryFileName); }

  // A whole file after the start: header, data packets, end of file; returns the next sequence.
  static int sendFile(ScriptedSender& s, int seq, const std::string& header, const std::string& data) {
    s.sendHeader(seq, header);
    seq = NextSequence(seq);
    s.expect(kTypeReady, seq);
    // Empty data skips the loop, so an empty file is just a header and an end-of-file packet.
    // Waiting for the answer to every packet keeps the two sides in step.
    for (std::size_t at = 0; at < data.size(); at += kMaxDataBytes) {
      s.sendData(seq, data.substr(at, kMaxDataBytes));
      seq = NextSequence(seq);
      s.expect(kTypeReady, seq);
    }
    s.sendPacket(kTypeEndOfFile, seq);
    seq = NextSequence(seq);
    s.expect(kTypeReady, seq);
    return seq;
  }
  static void start(ScriptedSender& s) {
    s.send(BuildTrigger());
    // The numbering starts at 2: the first ready packet asks for 2, and the first header or end
    // packet carries it.
    s.expect(kTypeReady, 2);
  }
  static void end(ScriptedSender& s, int seq) {
    s.sendPacket(kTypeEnd, seq);
    // An end packet is answered with an end packet, not a ready one, again with the next number.
    s.expect(kTypeEnd, NextSequence(seq));
  }
};

TEST_F(TransferTest, TriggerSplitAcrossReadsAndTheFirstReady) {
  transfer([](ScriptedSender& s) {
    const std::string trigger = BuildTrigger();
    EXPECT_EQ(trigger, std::string("\x7B\x2F\x2B\x40\x29\x20\x20\x20\x7D"));
    s.send(trigger.substr(0, 4));
    // The pause lets the receiver read the first four characters on their own, so it has to
    // remember a half-matched trigger between reads.
    std::this_thread::sleep_for(milliseconds(250));
    s.send(trigger.substr(4));
    // Written out byte by byte rather than built with BuildPacket, so that a mistake shared by the
    // builder and the receiver would still show.
    EXPECT_EQ(s.nextWire(), std::string("\x11\x7B\x47\x56\x50\x52\x20\x20\x20\x7D\x0A"));
    s.sendPacket(kTypeEnd, 2);
    s.expect(kTypeEnd, 3);
  });
  EXPECT_TRUE(logged(TextId::TransferStarted));
  EXPECT_TRUE(logged(TextId::EndOfTransfer));
  EXPECT_TRUE(historyHas("< Tiedonsiirto kesti 0 min. 0 s. >"));
  EXPECT_EQ(program().mode(), ProgramMode::Terminal);
  EXPECT_EQ(program().window().windowTitle().toStdString(), Text(TextId::CaptionTerminal));
}

TEST_F(TransferTest, ABrokenTriggerStartsNothing) {
  // The first text has a stray X among the spaces. The second has a complete trigger behind an
  // extra brace, and it does not count either: the match does not start over at the second brace.
  for (const char* text : {"{/+@)  X   }\r\n", "{{/+@)   }\r\n"}) {
    deliver(text);
    EXPECT_EQ(sent(), "") << text;
    EXPECT_EQ(program().mode(), ProgramMode::Terminal);
  }
  EXPECT_FALSE(logged(TextId::TransferStarted));
}

TEST_F(TransferTest, FilesArriveWithTheirTimeStamps) {
  std::string big;
  // 37 is odd, so i * 37 runs through all 256 byte values before repeating. The data thus contains
  // DC1, line feed and braces, which have to survive the encoding.
  for (int i = 0; i < 2000; ++i) big += static_cast<char>((i * 37) & 0xFF);
  transfer([&big](ScriptedSender& s) {
    start(s);
    int seq = sendFile(s, 2, "S1234567.GIF 2000 19951203134501 N1:C2:", big);
    // Characters after the 14 digits of the time are ignored, and 29 February of a leap year is a
    // valid date. The file must appear although no data packet is ever sent for it.
    seq = sendFile(s, seq, "EMPTY.TXT 0 20240229235959xyz N2:C2:", "");
    end(s, seq);
  });
  EXPECT_EQ(testsupport::readFile(downloads() / "S1234567.GIF"), big);
  std::time_t time = 0;
  ASSERT_TRUE(platform::FileModificationTime((downloads() / "S1234567.GIF").string(), time));
  EXPECT_EQ(time, testsupport::LocalTime(1995, 12, 3, 13, 45, 1));
  ASSERT_TRUE(std::filesystem::exists(downloads() / "EMPTY.TXT"));
  EXPECT_EQ(std::filesystem::file_size(downloads() / "EMPTY.TXT"), 0u);
  ASSERT_TRUE(platform::FileModificationTime((downloads() / "EMPTY.TXT").string(), time));
  EXPECT_EQ(time, testsupport::LocalTime(2024, 2, 29, 23, 59, 59));
  EXPECT_TRUE(historyHas("< Tiedosto: S1234567.GIF, 2000, 19951203134501 >"));
  // Comes from N2:C2: in the last header.
  EXPECT_EQ(program().window().statusText(kCountFieldId), "2/2");
  EXPECT_FALSE(std::filesystem::exists(workspace_.cwd() / kTemporaryFileName));
}

TEST_F(TransferTest, ARepeatedStartPacketIsIgnoredSilently) {
  transfer([](ScriptedSender& s) {
    start(s);
    // The extra trigger must draw no answer. A second ready 2 would be read by sendFile in place
    // of the ready 3 it expects.
    s.send(BuildTrigger());
    end(s, sendFile(s, 2, "A.TXT 3 19951203120000", "abc"));
  });
  EXPECT_EQ(testsupport::readFile(downloads() / "A.TXT"), "abc");
  EXPECT_FALSE(logged(TextId::DuplicatePacket));
}

TEST_F(TransferTest, TheFourthChecksumErrorEndsTheTransfer) {
  transfer([](ScriptedSender& s) {
    start(s);
    std::string damaged = BuildPacket(kTypeHeader, 2, EncodeCode7("A.TXT 3 19951203120000"));
    // Picks a character that is sure to differ from the one there, and leaves the braces alone so
    // that the packet is still recognised and fails only in its check.
    damaged[1] = damaged[1] == ' ' ? '!' : ' ';
    for (int attempt = 0; attempt < 3; ++attempt) {
      s.send(damaged);
      // The request repeats number 2, since the damaged header was not accepted.
      EXPECT_EQ(s.nextWire(), kDc1 + BuildPacket(kTypeReady, 2) + kLineFeed) << attempt;
    }
    // No answer is read here: the receiver gives up by itself, and transfer() waits for its
    // closing line.
    s.send(damaged);
  });
  const auto lines = history();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), log(TextId::ChecksumRetry)), 3);
  EXPECT_TRUE(logged(TextId::ChecksumGiveUp));
  EXPECT_FALSE(std::filesystem::exists(downloads() / "A.TXT"));
}

TEST_F(TransferTest, InvalidDataCharactersFailTheCheck) {
  transfer([](ScriptedSender& s) {
    start(s);
    // Goes through sendPacket because sendHeader would encode the text and the invalid character
    // would never reach the line. The receiver treats it like a checksum error and asks for 2
    // again.
    s.sendPacket(kTypeHeader, 2, std::string("A\x7F"));
    s.expect(kTypeReady, 2);
    end(s, sendFile(s, 2, "A.TXT 1 19951203120000", "x"));
  });
  EXPECT_TRUE(logged(TextId::BadDataCharacter));
  EXPECT_TRUE(logged(TextId::ChecksumRetry));
  EXPECT_EQ(testsupport::readFile(downloads() / "A.TXT"), "x");
}

TEST_F(TransferTest, NamesAreTakenWithoutTheirDirectories) {
  transfer([](ScriptedSender& s) {
    start(s);
    int seq = sendFile(s, 2, "..\\AUTOEXEC.BAT 4 19951203120000", "echo");
    seq = sendFile(s, seq, "C:\\DOS\\X.BAT 1 19951203120000", "x");
    seq = sendFile(s, seq, "../../etc/y.txt 1 19951203120000", "y");
    // After the drive only ".." is left, which is no file name. The file is refused, yet its
    // packets are answered as usual, so the transfer runs on to its normal end.
    seq = sendFile(s, seq, "D:.. 1 19951203120000", "z");
    end(s, seq);
  });
  EXPECT_EQ(testsupport::readFile(downloads() / "AUTOEXEC.BAT"), "echo");
  EXPECT_EQ(testsupport::readFile(downloads() / "X.BAT"), "x");
  EXPECT_EQ(testsupport::readFile(downloads() / "y.txt"), "y");
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(downloads())) ++entries, (void)entry;
  // AUTOEXEC.BAT, X.BAT and y.txt; the fourth file leaves nothing here.
  EXPECT_EQ(entries, 3u);
  EXPECT_FALSE(std::filesystem::exists(workspace_.root() / "AUTOEXEC.BAT"));
  EXPECT_TRUE(historyHas(FormatText(TextId::LogLineFormat, FormatText(TextId::FileNameRejected, "D:..").c_str())));
  // The refused file's data does not stay behind for a later transfer to find.
  EXPECT_FALSE(std::filesystem::exists(workspace_.cwd() / kTemporaryFileName));
}

// A name with terminal controls in it: refused, shown escaped in the history, never raw.
TEST_F(TransferTest, ControlCharactersInANameAreShownEscaped) {
  transfer([](ScriptedSender& s) {
    start(s);
    int seq = sendFile(s, 2, "A\x1B[2J\x1B]0;x\x07.TXT 1 1995120312\x1B[1m N1:C1:", "a");
    end(s, sendFile(s, seq, "GOOD.TXT 1 19951203120000", "g"));
  });
  // The header line is logged even though the name is refused, so the name and the time stamp both
  // have to be escaped in it.
  EXPECT_TRUE(historyHas(FormatText(
      TextId::LogLineFormat,
      FormatText(TextId::FileHeader, "A\\x1B[2J\\x1B]0;x\\x07.TXT", 1ul, "1995120312\\x1B[1m").c_str())));
  EXPECT_TRUE(historyHas(FormatText(
      TextId::LogLineFormat, FormatText(TextId::FileNameRejected, "A\\x1B[2J\\x1B]0;x\\x07.TXT").c_str())));
  for (const std::string& line : history()) {
    // Without the cast, bytes above 127 would be negative where char is signed and would fail the
    // comparison.
    for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32u) << line;
  }
  EXPECT_EQ(testsupport::readFile(downloads() / "GOOD.TXT"), "g");
  EXPECT_FALSE(std::filesystem::exists(workspace_.cwd() / kTemporaryFileName));
}

// Something planted at "xfer.tmp" in the working directory: the program does not write
// through it, empty its target or move it into the download directory, and says that it
// cannot create its temporary file. The next file of the transfer meets the same refusal.
TEST_F(TransferTest, NothingIsWrittenThroughWhatStandsAtTheTemporaryName) {
  const std::filesystem::path temporary = workspace_.cwd() / kTemporaryFileName;
  const std::filesystem::path victim = workspace_.root() / "victim.txt";
  const std::filesystem::path elsewhere = workspace_.root() / "elsewhere";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  // A dangling link shows whether opening the name creates its target. A plain open of a named
  // pipe for writing would block until somebody reads from it.
  const Case cases[] = {
      {"link to a file", [&] { std::filesystem::create_symlink(victim, temporary); }},
      {"dangling link", [&] { std::filesystem::create_symlink(workspace_.root() / "made", temporary); }},
      {"link to a directory", [&] { std::filesystem::create_directory_symlink(elsewhere, temporary); }},
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    // Removes what the previous case planted. For a link this deletes the link itself, not its
    // target.
    std::filesystem::remove(temporary);
    std::filesystem::remove_all(elsewhere);
    std::filesystem::create_directories(elsewhere);
    testsupport::writeFile(victim, "victim");
    c.plant();
    // Each case needs a new program, as the count of refusals and the search for the closing line
    // both rely on a history without earlier transfers.
    program_.reset();
    transfer([](ScriptedSender& s) {
      start(s);
      // The empty file has no data to write, so its refusal shows that the temporary name is
      // already checked when the file is created.
      const int seq = sendFile(s, 2, "BARE.GIF 0 19951203120000", "");
      end(s, sendFile(s, seq, "DATA.GIF 4 19951203120000", "data"));
    });
    const auto lines = history();
    const std::string refused =
        FormatText(TextId::LogLineFormat, FormatText(TextId::TemporaryFileFailed, kTemporaryFileName).c_str());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), refused), 2) << c.what;
    EXPECT_EQ(testsupport::readFile(victim), "victim") << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(workspace_.root() / "made")) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(downloads())) << c.what;
    // symlink_status looks at the link and not at its target: the planted object must still be
    // there, neither deleted nor replaced by a regular file.
    EXPECT_TRUE(std::filesystem::symlink_status(temporary).type() != std::filesystem::file_type::not_found &&
                !std::filesystem::is_regular_file(std::filesystem::symlink_status(temporary)))
        << c.what;
  }
}

TEST_F(TransferTest, CountIsShownOnlyWithBothItems) {
  transfer([](ScriptedSender& s) {
    start(s);
    int seq = sendFile(s, 2, "A.TXT 1 19951203120000 N3:C12:", "a");
    seq = sendFile(s, seq, "B.TXT 1 19951203120000 N5:C0:X9:", "b");
    seq = sendFile(s, seq, "C.TXT 1 19951203120000 N6:", "c");
    end(s, seq);
  });
  // Only the first header counts. A total of 0 and a header without a C item both leave the field
  // alone, so 3/12 stays.
  EXPECT_EQ(program().window().statusText(kCountFieldId), "3/12");
}

TEST_F(TransferTest, TextAfterABarIsShown) {
  transfer([](ScriptedSender& s) {
    start(s);
    // Text from a bar to the end of its line goes to the screen without the bar, and a line
    // without one is dropped. Since sendFile follows, the text must not disturb the packets
    // either.
    s.send("|Hello there\nnot shown\n|again\n");
    end(s, sendFile(s, 2, "A.TXT 1 19951203120000", "a"));
  });
  const std::string screen = screenText();
  EXPECT_NE(screen.find("Hello there"), std::string::npos) << screen;
  EXPECT_NE(screen.find("again"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("not shown"), std::string::npos) << screen;
  EXPECT_EQ(screen.find('|'), std::string::npos) << screen;
}

TEST_F(TransferTest, AShortFileKeepsTheTemporaryFile) {
  transfer([](ScriptedSender& s) {
    start(s);
    s.sendHeader(2, "SHORT.GIF 10 19951203120000");
    s.expect(kTypeReady, 3);
    s.sendData(3, "12345");
    s.expect(kTypeReady, 4);
    // Only 5 of the 10 announced bytes have come. The end-of-file packet is still answered, and
    // the shortfall shows in the history and in the data that stays in the temporary file.
    s.sendPacket(kTypeEndOfFile, 4);
    s.expect(kTypeReady, 5);
    end(s, 5);
  });
  EXPECT_TRUE(logged(TextId::FileSizeWrong));
  EXPECT_EQ(temporaryFile(), "12345");
  EXPECT_FALSE(std::filesystem::exists(downloads() / "SHORT.GIF"));
}

TEST_F(TransferTest, AfterAShortFileTheNextOneArrives) {
  transfer([](ScriptedSender& s) {
    start(s);
    s.sendHeader(2, "SHORT.GIF 10 19951203120000");
    s.expect(kTypeReady, 3);
    // The short file leaves its temporary file behind, which must not keep the next one from being
    // created.
    s.sendPacket(kTypeEndOfFile, 3);
    s.expect(kTypeReady, 4);
    end(s, sendFile(s, 4, "NEXT.GIF 4 19951203120000", "next"));
  });
  EXPECT_TRUE(logged(TextId::FileSizeWrong));
  EXPECT_EQ(testsupport::readFile(downloads() / "NEXT.GIF"), "next");
  EXPECT_FALSE(std::filesystem::exists(downloads() / "SHORT.GIF"));
}

// The receiver ends the transfer itself, at the first packet too many: the history says why,
// the sender gets the three stop packets, and nothing of the file stays, not even "xfer.tmp".
TEST_F(TransferTest, AFileBeyondItsHeaderOrTheLimitIsStoppedAndDiscarded) {
  struct Case {
    const char* what;
    std::string header;
    int dataPackets;  // full ones the sender gets to send
    std::string reason;
  };
  // MaxFileSize=2 allows 2048 bytes, so 2049 is one too many. In the second case one full data
  // packet fits within 1000 bytes and the second one goes over.
  const Case cases[] = {
      {"a header over MaxFileSize", "BIG.GIF 2049 19951203120000", 0, FormatText(TextId::FileOverLimit, 2ul)},
      {"data beyond the header", "A.TXT 1000 19951203120000", 2, Text(TextId::DataBeyondSize)},
  };
  addSettings("MaxFileSize=2\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program_.reset();
    transfer([&c](ScriptedSender& s) {
      start(s);
      s.sendHeader(2, c.header);
      int seq = 3;
      s.expect(kTypeReady, seq);
      for (int i = 0; i < c.dataPackets; ++i, seq = NextSequence(seq)) {
        s.sendData(seq, std::string(kMaxDataBytes, 'x'));
        // Even the packet that breaks the limit is answered with a ready packet first; the stop
        // packets follow it and carry the number that would have come next.
        s.expect(kTypeReady, NextSequence(seq));
      }
      const std::string stop = kDc1 + BuildPacket(kTypeEnd, seq) + kLineFeed;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(s.nextWire(), stop) << i;
    });
    EXPECT_TRUE(historyHas(FormatText(TextId::LogLineFormat, c.reason.c_str())));
    EXPECT_FALSE(std::filesystem::exists(workspace_.cwd() / kTemporaryFileName));
    EXPECT_TRUE(std::filesystem::is_empty(downloads()));
    EXPECT_EQ(program().mode(), ProgramMode::Terminal);
  }
}

TEST_F(TransferTest, ADuplicatePacketIsReportedAndNotWrittenTwice) {
  transfer([](ScriptedSender& s) {
    start(s);
    s.sendHeader(2, "A.TXT 6 19951203120000");
    s.expect(kTypeReady, 3);
    s.sendData(3, "abc");
    s.expect(kTypeReady, 4);
    s.sendData(3, "abc");
    // Follows the duplicate directly, because that gets no answer. If it were acknowledged with
    // another ready 4, the next expect, for 5, would fail.
    s.sendData(4, "def");
    s.expect(kTypeReady, 5);
    s.sendPacket(kTypeEndOfFile, 5);
    s.expect(kTypeReady, 6);
    end(s, 6);
  });
  EXPECT_TRUE(logged(TextId::DuplicatePacket));
  EXPECT_EQ(testsupport::readFile(downloads() / "A.TXT"), "abcdef");
  // Bytes written twice would count as 9 of 6.
  EXPECT_EQ(program().window().statusText(kProgressFieldId), ProgressText(100));
}

TEST_F(TransferTest, AWrongSequenceNumberAsksTheSenderToStop) {
  transfer([](ScriptedSender& s) {
    start(s);
    s.sendHeader(4, "A.TXT 1 19951203120000");
    // The stop request carries the number the receiver was waiting for, 2, and not the 4 it was
    // sent. The sender then ends with 2 and gets 3 back.
    s.expect(kTypeEnd, 2);
    s.sendPacket(kTypeEnd, 2);
    s.expect(kTypeEnd, 3);
  });
  EXPECT_TRUE(logged(TextId::BadSequenceNumber));
  EXPECT_TRUE(logged(TextId::EndOfTransfer));
}

TEST_F(TransferTest, AWrongTypeNamesBoth) {
  transfer([](ScriptedSender& s) {
    start(s);
    s.sendData(2, "x");
    s.expect(kTypeEnd, 2);
    s.sendPacket(kTypeEnd, 2);
    s.expect(kTypeEnd, 3);
  });
  EXPECT_TRUE(logged(TextId::BadPacketType));
  // The two spaces before d belong to the line and are compared as they stand.
  EXPECT_TRUE(historyHas("< odotettiin b, saatiin  d >"));
}

TEST_F(TransferTest, TheUserStopsAtThePacketBoundary) {
  bool abortEnabled = false;
  bool typedDuringTransfer = false;
  // The timer runs on the main thread inside the program's loop, at 300 ms, while the sender is
  // still asleep until 600 ms. The receiver is then waiting for packet 3. The flags captured by
  // reference outlive the timer because the transfer lasts longer than it does.
  QTimer::singleShot(300, [&] {
    QAction* abort = platform::FindMenuItem(program().window().menus(), kCommandAbortTransfer);
    abortEnabled = abort && abort->isEnabled();
    program().typed('x');
    typedDuringTransfer = true;
    program().command(kCommandAbortTransfer);
  });
  transfer([](ScriptedSender& s) {
    start(s);
    s.sendHeader(2, "A.TXT 6 19951203120000");
    s.expect(kTypeReady, 3);
    std::this_thread::sleep_for(milliseconds(600));
    s.sendData(3, "abc");
    // The stop does not cut the wait short: packet 3 is still taken and answered, and its data
    // kept. Only then do the three stop packets go out.
    s.expect(kTypeReady, 4);
    const std::string stop = kDc1 + BuildPacket(kTypeEnd, 4) + kLineFeed;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.nextWire(), stop) << i;
    EXPECT_EQ(s.rest(), "");
  });
  EXPECT_TRUE(abortEnabled);
  EXPECT_TRUE(typedDuringTransfer);
  EXPECT_TRUE(logged(TextId::UserStop));
  EXPECT_EQ(temporaryFile(), "abc");
  EXPECT_FALSE(std::filesystem::exists(downloads() / "A.TXT"));
  QAction* abort = platform::FindMenuItem(program().window().menus(), kCommandAbortTransfer);
  EXPECT_FALSE(abort->isEnabled());
}

TEST_F(TransferTest, CloseDuringATransferWaitsForItsEnd) {
  QTimer::singleShot(300, [this] {
    program().window().close();
    // close() returns with the window still open; it counts as a user's stop and takes effect
    // after the next packet.
    EXPECT_TRUE(program().window().isVisible());
  });
  transfer([](ScriptedSender& s) {
    start(s);
    std::this_thread::sleep_for(milliseconds(600));
    s.sendHeader(2, "A.TXT 1 19951203120000");
    s.expect(kTypeReady, 3);
    for (int i = 0; i < 3; ++i) s.expect(kTypeEnd, 3);
  });
  EXPECT_TRUE(logged(TextId::UserStop));
  // transfer() returns as soon as the closing line is in the history, so the loop has to run on
  // until the window closes.
  EXPECT_TRUE(pumpUntil([this] { return !program().window().isVisible(); }));
}

TEST_F(TransferTest, SilenceAsksForThePacketAgain) {
  transfer([](ScriptedSender& s) {
    start(s);
    const auto before = std::chrono::steady_clock::now();
    // The wait is longer than nextWire's default of 3 s, which would run out before the receiver
    // asks again.
    EXPECT_EQ(s.nextWire(std::chrono::seconds(8)), kDc1 + BuildPacket(kTypeReady, 2) + kLineFeed);
    // The lower bound leaves some slack, because the clock here starts only after the first ready
    // packet has arrived.
    EXPECT_GE(std::chrono::steady_clock::now() - before, milliseconds(4500));
    end(s, 2);
  });
  EXPECT_TRUE(logged(TextId::TimeoutRetry));
}

TEST_F(TransferTest, AMissingDownloadDirectoryKeepsTheFileAndSaysSo) {
  // The directory is missing when the file is to be moved. The program reports the failure with
  // the full target path and leaves the data under the temporary name.
  std::filesystem::remove_all(downloads());
  transfer([](ScriptedSender& s) {
    start(s);
    end(s, sendFile(s, 2, "A.TXT 3 19951203120000", "abc"));
  });
  EXPECT_TRUE(historyHas(FormatText(TextId::LogLineFormat,
                                    FormatText(TextId::FileMoveFailed, (downloads() / "A.TXT").c_str()).c_str())));
  EXPECT_EQ(temporaryFile(), "abc");
}

// The download directory on another file system than the working directory, where a rename
// cannot work: the file is copied over safely.
class CrossDeviceTransferTest : public TransferTest {
 protected:
  void SetUp() override {
    char pattern[] = "/dev/shm/pilvikko-downloads-XXXXXX";
    // mkdtemp writes the final name into the array, which is why pattern is not a string constant.
    // On failure other_ stays empty.
    if (!mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
    other_ = pattern;
    struct stat here {}, there {};
    stat(".", &here);
    stat(other_.c_str(), &there);
    // With equal device numbers a rename would work and the copying would not be tested, so the
    // test is skipped.
    if (here.st_dev == there.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
    TransferTest::SetUp();
    // Replaces the settings after the base class has done its part and before transfer() first
    // asks for the program.
    settings_ = "[Config]\nPort=" + pty_.slavePath() + "\nMacroDelay=0\nHakemisto=" + other_.string() + "\n";
  }
  void TearDown() override {
    TransferTest::TearDown();
    // TearDown also runs after a skip in SetUp, when there may be no directory to remove.
    if (!other_.empty()) std::filesystem::remove_all(other_);
  }
  std::filesystem::path other_;
};

TEST_F(CrossDeviceTransferTest, TheFileIsCopiedAcross) {
  transfer([](ScriptedSender& s) {
    start(s);
    end(s, sendFile(s, 2, "FAR.GIF 5 19951203120000", "12345"));
  });
  EXPECT_EQ(testsupport::readFile(other_ / "FAR.GIF"), "12345");
  std::time_t time = 0;
  ASSERT_TRUE(platform::FileModificationTime((other_ / "FAR.GIF").string(), time));
  // A copy gets a new modification time, so the one from the header has to be set on it.
  EXPECT_EQ(time, testsupport::LocalTime(1995, 12, 3, 12, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(workspace_.cwd() / kTemporaryFileName));
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(other_)) ++entries, (void)entry;
  // The copy must leave no helper file beside the finished one.
  EXPECT_EQ(entries, 1u);
}

TEST(PlainFileNameTest, OnlyTheLastPartCounts) {
  struct Case {
    const char* name;
    const char* plain;
  };
  // The name is what follows the last slash, backslash or colon, so "a/b\c:d" gives "d". An empty
  // result means refused: nothing left, "." or "..", or a control character in the name. A leading
  // dot alone is allowed.
  const Case cases[] = {
      {"S1234567.GIF", "S1234567.GIF"}, {"..\\AUTOEXEC.BAT", "AUTOEXEC.BAT"}, {"C:X.TXT", "X.TXT"},
      {"/etc/passwd", "passwd"},        {"a/b\\c:d", "d"},                   {"..", ""},
      {".", ""},                        {"dir/", ""},                       {"", ""},
      {"bad\x01name", ""},              {".hidden", ".hidden"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace telvari::testing
