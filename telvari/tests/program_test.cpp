// The program shell: the port set-up and its messages, the terminal, the history list, the
// menus, the close sequence, start-up with and without -m, and the dialogs.
#include <gtest/gtest.h>

#include <termios.h>

#include <QAction>
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "platform/comm/tests/loopbackserver.h"
#include "platform/gui/menutemplate.h"
#include "telvari/commdialog.h"
#include "telvari/portadvice.h"
#include "telvari/rundialog.h"
#include "telvari/tests/programfixture.h"
#include "telvari/texts.h"
#include "testsupport/modaldriver.h"

namespace telvari::testing {
namespace {


// Answers the next message boxes with Enter, keeping their texts.
void answerMessageBoxes(std::vector<std::string>& texts, int count) {
  // The handler arms its successor before pressing Enter, because that key lets the program go on
  // and open the next box. With count 2 the first box re-arms with 1 and the second arms nothing.
  // The vector is held by reference, so it must outlive the last box.
  testsupport::WhenNextModalAppears([&texts, count](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    texts.push_back(box->text().toStdString());
    EXPECT_EQ(box->windowTitle().toStdString(), Text(TextId::ProgramName));
    if (count > 1) answerMessageBoxes(texts, count - 1);
    QTest::keyClick(box, Qt::Key_Return);
  });
}

platform::TemplateDialog* templ(QWidget* dialog) {
  auto* found = qobject_cast<platform::TemplateDialog*>(dialog);
  // ASSERT_NE works only in functions that return void, so the failed cast is recorded with
  // EXPECT_NE here.
  EXPECT_NE(found, nullptr);
  return found;
}

bool menuEnabled(ModemProgram& program, int id) {
  QAction* item = platform::FindMenuItem(program.window().menus(), id);
  // An id that is not in the menus counts as disabled.
  return item && item->isEnabled();
}

bool settingsPopupEnabled(ModemProgram& program) {
  QAction* item = platform::FindMenuItem(program.window().menus(), kCommandCommunications);
  // The popup is enabled or disabled as a whole through its own menu action, not through the
  // command inside it. The item's parent is that popup, which leads to the action.
  return qobject_cast<QMenu*>(item->parent())->menuAction()->isEnabled();
}

// The fixture writes TELVARI.INI and builds the program at the first program() call. Settings, and
// handlers for boxes shown at start-up, must therefore be in place before that call; later changes
// to settings_ have no effect on the running program.
class ShellTest : public ProgramTest {};

TEST_F(ShellTest, AnUnknownDeviceIsReportedAndTheProgramGoesOnWithoutAPort) {
  settings_ = "[Config]\nPort=/nonexistent/modem\nMacroDelay=0\n";
  std::vector<std::string> texts;
  // Armed first, because program() sets up the port and does not return until both boxes have been
  // answered.
  answerMessageBoxes(texts, 2);
  program();
  // The English report, then the Finnish one with what is wrong and what to do.
  EXPECT_EQ(texts, (std::vector<std::string>{"COM-port open failed: \"/nonexistent/modem\": Bad device",
                                              std::string(Text(TextId::PortSetupFailed)) + "\n\n" +
                                                  PortSetupAdvice("/nonexistent/modem", IE_BADID)}));
  EXPECT_NE(texts[1].find("Laitetta /nonexistent/modem ei ole"), std::string::npos) << texts[1];
  EXPECT_FALSE(program().portSettings().open);
  // Without a port a transmitting macro still runs to its end and succeeds.
  EXPECT_TRUE(runMacro("TRANSMITLF \"ATZ\"\nEND\n"));
}

TEST_F(ShellTest, APortThatIsAlreadyOpenIsReported) {
  // The test itself holds the device through the same comm layer, and lets go only after program()
  // has returned, so the program's own attempt meets an open device.
  const int held = OpenComm(pty_.slavePath().c_str(), 8192, 8192);
  ASSERT_GE(held, 0);
  std::vector<std::string> texts;
  answerMessageBoxes(texts, 2);
  program();
  CloseComm(held);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "COM-port open failed: \"" + pty_.slavePath() + "\": Device is already open");
}

TEST_F(ShellTest, AFailedSetCommStateLeavesThePortFreeForTheDialog) {
  // Added straight after the fixture's lines, so it falls in the [Config] section. The dialog
  // below offers 13 speeds, indexes 0 to 12, so 13 matches none of them and the list shows no
  // selection.
  addSettings("Speed=13\n");
  std::vector<std::string> texts;
  answerMessageBoxes(texts, 2);
  program();
  EXPECT_EQ(texts, (std::vector<std::string>{Text(TextId::SetCommStateFailed),
                                              std::string(Text(TextId::PortSetupFailed)) + "\n\n" +
                                                  PortSetupAdvice(pty_.slavePath(), 0)}));
  EXPECT_FALSE(program().portSettings().open);

  testsupport::WhenNextModalAppears([](QWidget* dialog) {
    auto* speeds = templ(dialog)->comboBox(kCommSpeedCombo);
    ASSERT_NE(speeds, nullptr);
    EXPECT_EQ(speeds->count(), 13);
    EXPECT_EQ(speeds->currentIndex(), -1);
    speeds->setCurrentIndex(6);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  // Returns after the handler has closed the dialog. Had the failed set-up kept the device,
  // opening it again here would fail as already open.
  program().command(kCommandCommunications);
  EXPECT_TRUE(program().portSettings().open);
  termios line{};
  // Line settings belong to the terminal and not to one descriptor, so the test's own slave
  // descriptor shows the speed the program set.
  ASSERT_EQ(tcgetattr(pty_.slave(), &line), 0);
  EXPECT_EQ(cfgetospeed(&line), B9600);
}

TEST_F(ShellTest, TheDialogShowsAndSetsTheLine) {
  std::string port;
  testsupport::WhenNextModalAppears([&port](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), Text(TextId::CommDialogCaption));
    port = templ(dialog)->comboBox(kCommPortCombo)->currentText().toStdString();
    EXPECT_EQ(templ(dialog)->comboBox(kCommSpeedCombo)->currentText(), "19200");
    // The data bits buttons have consecutive ids starting at 6 bits, so an offset of 2 means 8. In
    // the same way, an offset of 2 from no parity is even parity below.
    EXPECT_TRUE(templ(dialog)->button(kCommDataBits6 + 2)->isChecked());
    EXPECT_TRUE(templ(dialog)->button(kCommStopBits1)->isChecked());
    EXPECT_TRUE(templ(dialog)->button(kCommParityNone)->isChecked());
    templ(dialog)->comboBox(kCommSpeedCombo)->setCurrentIndex(4);
    templ(dialog)->button(kCommParityNone + 2)->click();
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  program().command(kCommandCommunications);
  EXPECT_EQ(port, pty_.slavePath());
  EXPECT_EQ(program().portSettings().dcb.BaudRate, CBR_2400);
  EXPECT_EQ(program().portSettings().dcb.Parity, EVENPARITY);
  termios line{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &line), 0);
  EXPECT_EQ(cfgetospeed(&line), B2400);
}

TEST_F(ShellTest, CancelLeavesTheSettings) {
  testsupport::WhenNextModalAppears([](QWidget* dialog) {
    // A different speed is selected first, so that Escape has a change to throw away.
    templ(dialog)->comboBox(kCommSpeedCombo)->setCurrentIndex(0);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  program().command(kCommandCommunications);
  EXPECT_EQ(program().portSettings().dcb.BaudRate, CBR_19200);
}

TEST_F(ShellTest, AnotherDeviceClosesTheOldPortAndOpensTheNew) {
  testsupport::PtyPair other;
  testsupport::WhenNextModalAppears([&other](QWidget* dialog) {
    // The device box takes typed text, so a path that is not in its list can be given.
    templ(dialog)->comboBox(kCommPortCombo)->setEditText(QString::fromStdString(other.slavePath()));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  program().command(kCommandCommunications);
  EXPECT_EQ(program().portSettings().deviceName, other.slavePath());
  EXPECT_TRUE(program().portSettings().open);
  program().typed('Z');
  EXPECT_EQ(other.receive(1), "Z");
  // An empty answer after a short wait shows that the key did not also go to the old line.
  EXPECT_EQ(sent(), "");
  // A device can be opened once at a time, so this succeeds only if the program has closed it.
  const int old = OpenComm(pty_.slavePath().c_str(), 8192, 8192);
  EXPECT_GE(old, 0) << "the old port is still open";
  CloseComm(old);
}

// On a network line a connection that ends is the modem's lost carrier: a macro waiting for
// it finds it, and the terminal shows it.
TEST_F(ShellTest, AnEndedConnectionIsALostCarrierForTheMacros) {
  testsupport::LoopbackServer service;
  settings_ = "[Config]\nPort=" + service.name() + "\nMacroDelay=0\n";
  EXPECT_TRUE(program().portSettings().open);
  // The program has connected by now; the listening socket queues the connection until it is
  // accepted.
  ASSERT_TRUE(service.accept());
  service.send("CONNECT\r\n");
  service.closeConnection();
  // The service sends just CONNECT and then closes, so the NO CARRIER that the macro finds comes
  // from the program's own side. The macro then transmits on the ended line and still succeeds.
  EXPECT_TRUE(runMacro("WAITFOR 50 CONNECT\nWAITFOR 50 \"NO CARRIER\"\nTRANSMIT \"lost\"\nEND\n"));
  // CONNECT fills row 0 and its line end moves to row 1. The message stands on row 2, so another
  // line break precedes it.
  EXPECT_EQ(program().screen().line(2).substr(0, 10), "NO CARRIER");
}

TEST_F(ShellTest, ReceivedTextIsShownAndQueued) {
  // A lone line feed also returns to column 0, as World shows. The queue keeps the control
  // characters too: 6 + 7 + 1 bytes make 14.
  deliver("Hello\nWorld\r\n\xe4");
  EXPECT_EQ(program().screen().line(0).substr(0, 6), "Hello ");
  EXPECT_EQ(program().screen().line(1).substr(0, 6), "World ");
  EXPECT_EQ(program().screen().line(2).substr(0, 2), "\xe4 ");
  EXPECT_EQ(program().screen().cursorRow(), 2);
  EXPECT_EQ(program().receiveQueue().size(), 14u);
}

TEST_F(ShellTest, TheQueueKeepsTheLast1023Characters) {
  // Together 1100 characters arrive for 1023 places, so the 77 oldest are dropped and 923 of the
  // a's remain ahead of the 100 b's.
  deliver(std::string(1000, 'a'));
  deliver(std::string(100, 'b'));
  ReceiveQueue& queue = program().receiveQueue();
  EXPECT_EQ(queue.size(), ReceiveQueue::kCapacity);
  std::string kept;
  while (!queue.empty()) kept += static_cast<char>(queue.take());
  EXPECT_EQ(kept, std::string(923, 'a') + std::string(100, 'b'));
}

TEST_F(ShellTest, TypedKeysGoToTheLine) {
  TerminalView* terminal = program().window().terminal();
  QTest::keyClicks(terminal, "at");
  QTest::keyClick(terminal, Qt::Key_Return);
  QTest::keyClick(terminal, Qt::Key_Backspace);
  // Built by hand so that the event carries the text ä, which must reach the line as the single
  // byte 0xe4.
  QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QStringLiteral("ä"));
  QApplication::sendEvent(terminal, &umlaut);
  EXPECT_EQ(sent(5), "at\r\b\xe4");
}

TEST_F(ShellTest, LogLinesAreFramedAndTheListKeepsTwoHundred) {
  // Of 250 lines the first 50, numbered 0 to 49, are pushed out. The newest line is selected, at
  // row 199, until a click in the terminal clears the selection.
  for (int i = 0; i < 250; ++i) program().logLine(std::to_string(i));
  const auto lines = history();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), "< 50 >");
  EXPECT_EQ(lines.back(), "< 249 >");
  auto* list = program().window().findChild<QListWidget*>(QString::number(kHistoryListId));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentRow(), 199);
  QTest::mouseClick(program().window().terminal(), Qt::LeftButton);
  EXPECT_EQ(list->currentRow(), -1);
}

TEST_F(ShellTest, MenusFollowTheMacro) {
  EXPECT_TRUE(settingsPopupEnabled(program()));
  EXPECT_TRUE(menuEnabled(program(), kCommandRunMacro));
  EXPECT_FALSE(menuEnabled(program(), kCommandStopMacro));
  EXPECT_FALSE(menuEnabled(program(), kCommandAbortTransfer));
  bool checked = false;
  // Fires inside runMacro, since a waiting macro keeps handling events. The flag proves that these
  // checks really ran while the macro was active.
  QTimer::singleShot(100, [this, &checked] {
    EXPECT_FALSE(settingsPopupEnabled(program()));
    EXPECT_FALSE(menuEnabled(program(), kCommandRunMacro));
    EXPECT_TRUE(menuEnabled(program(), kCommandStopMacro));
    EXPECT_EQ(program().window().windowTitle().toStdString(), Text(TextId::CaptionMacro));
    checked = true;
  });
  EXPECT_TRUE(runMacro("WAIT 3\nEND\n"));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(settingsPopupEnabled(program()));
  EXPECT_TRUE(menuEnabled(program(), kCommandRunMacro));
  EXPECT_FALSE(menuEnabled(program(), kCommandStopMacro));
  EXPECT_EQ(program().window().windowTitle().toStdString(), Text(TextId::CaptionTerminal));
}

TEST_F(ShellTest, ClosingDuringAWaitForClosesWhenTheMacroEnds) {
  bool stillOpen = false;
  QTimer::singleShot(100, [this, &stillOpen] {
    program().window().close();
    stillOpen = program().window().isVisible();
  });
  // The awaited text does not come, so the wait runs out with the close request pending. The macro
  // must still send its remaining text before the window goes.
  EXPECT_TRUE(runMacro("WAITFOR 5 never\nTRANSMIT \"rest\"\nSUCCESS\nEND\n"));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(sent(), "rest");
  EXPECT_TRUE(pumpUntil([this] { return !program().window().isVisible(); }));
}

TEST_F(ShellTest, TheRunDialogListsMacroFilesAndRunsTheChoice) {
  // The names are written out of order and with mixed case: the list is expected sorted, with the
  // extension matched in either case and c.txt left out. Row 1 is thus b.TMK.
  writeMacro("b.TMK", "TRANSMIT \"b\"\nEND\n");
  writeMacro("a.tmk", "TRANSMIT \"a\"\nEND\n");
  writeMacro("c.txt", "TRANSMIT \"c\"\nEND\n");
  std::vector<std::string> listed;
  testsupport::WhenNextModalAppears([&listed](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), Text(TextId::RunDialogCaption));
    auto* list = templ(dialog)->listBox(kRunFileList);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
    list->setCurrentRow(1);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  program().command(kCommandRunMacro);
  EXPECT_EQ(listed, (std::vector<std::string>{"a.tmk", "b.TMK"}));
  EXPECT_EQ(sent(), "b");
}

TEST_F(ShellTest, TheAboutDialog) {
  std::vector<std::string> texts;
  bool icon = false;
  testsupport::WhenNextModalAppears([&texts, &icon](QWidget* dialog) {
    // The title goes in first, so texts.front() is the caption and the label texts follow.
    texts.push_back(dialog->windowTitle().toStdString());
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      texts.push_back(label->text().toStdString());
      icon = icon || !label->pixmap().isNull();
    }
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  program().command(kCommandAbout);
  EXPECT_EQ(texts.front(), "Telvari  ... Tietoja");
  EXPECT_TRUE(icon);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1.0.951203"), texts.end());
}

TEST_F(ShellTest, TheWindowIsLaidOutInCharacterCells) {
  addSettings("Rows=10\nColumns=40\n");
  MainWindow& window = program().window();
  EXPECT_EQ(window.windowTitle().toStdString(), Text(TextId::CaptionTerminal));
  EXPECT_EQ(window.objectName(), "Telvari-MainWnd");
  const QSize cell = TerminalView::cellSize();
  // With a cell of 8 by 16 pixels, the terminal is 322 by 162. The history list then starts at y
  // 172 and is 69 high, ending at 241, and the count field starts at x 325, y 244.
  EXPECT_EQ(window.terminal()->geometry(), QRect(0, 0, cell.width() * 40 + 2, cell.height() * 10 + 2));
  auto* list = window.findChild<QListWidget*>(QString::number(kHistoryListId));
  EXPECT_EQ(list->geometry(), QRect(2, 11 * cell.height() - 4, cell.width() * 40 - 4, 4 * cell.height() + 5));
  auto* count = window.findChild<QLabel*>(QString::number(kCountFieldId));
  EXPECT_EQ(count->geometry(), QRect(40 * cell.width() + 5, 15 * cell.height() + 4, 10 * cell.width(), cell.height() + 4));
  EXPECT_EQ(window.centralWidget()->width(), cell.width() * 40 + 2);
}

// Start-up and close as main() runs them.
class StartupTest : public ProgramTest {
 protected:
  void SetUp() override {
    // Must come first, because the base assigns settings_ afresh and would wipe lines added
    // earlier. Lines added after this belong to the [AutoLogin] section.
    ProgramTest::SetUp();
    addSettings("[AutoLogin]\nStart=start.tmk\nEnd=end.tmk\n");
    writeMacro("start.tmk", "TRANSMIT \"start\"\nEND\n");
    writeMacro("end.tmk", "TRANSMIT \"end\"\nEND\n");
  }
  // Runs the program; `whileOpen` runs once it is up, and then it is closed.
  int run(const std::string& commandLine, std::function<void()> whileOpen = {}) {
    // Started before run(), which returns only once the program has closed. Calling an empty
    // std::function would throw, hence the check.
    QTimer::singleShot(300, [this, whileOpen] {
      if (whileOpen) whileOpen();
      program().window().close();
    });
    return program().run(ParseCommandLine(commandLine));
  }
};

TEST_F(StartupTest, AutomaticModeRunsTheStartAndEndMacros) {
  EXPECT_EQ(run(""), 0);
  EXPECT_EQ(sent(), "startend");
}

TEST_F(StartupTest, WithAMacroOptionTheEndMacroDoesNotRun) {
  writeMacro("other.tmk", "TRANSMIT \"other\"\nEND\n");
  // The macro name follows -m without a space, so this names other.tmk. The start macro is
  // replaced as well: neither "start" nor "end" is sent.
  EXPECT_EQ(run("-mother.tmk"), 0);
  EXPECT_EQ(sent(), "other");
}

TEST_F(StartupTest, AnEmptyMacroOptionStaysOpenAsATerminal) {
  bool open = false;
  EXPECT_EQ(run("-m", [this, &open] { open = program().window().isVisible(); }), 0);
  EXPECT_TRUE(open);
  EXPECT_EQ(sent(), "");
  EXPECT_TRUE(history().empty());
}

TEST_F(StartupTest, AMissingStartMacroIsToldInTheHistory) {
  // SetUp has just written this file, while the settings still name it. The program must stay
  // open, and the end macro still runs at closing.
  std::filesystem::remove(workspace_.cwd() / "start.tmk");
  bool open = false;
  EXPECT_EQ(run("", [this, &open] { open = program().window().isVisible(); }), 0);
  EXPECT_TRUE(open);
  // The message is formatted with the file name first and then framed as a log line. The inner
  // string lives to the end of the whole expression, so its c_str() stays valid.
  EXPECT_TRUE(historyHas(FormatText(TextId::LogLineFormat, FormatText(TextId::StartMacroMissing, "start.tmk").c_str())))
      << (history().empty() ? "" : history().front());
  EXPECT_EQ(sent(), "end");
}

TEST_F(StartupTest, AFailingStartMacroClosesTheProgram) {
  writeMacro("fail.tmk", "TRANSMIT \"f\"\nFAIL\nEND\n");
  bool closedByItself = false;
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [this] { program().window().close(); });
  // Closes the window if the program does not do so itself, so the test cannot hang in run(). A
  // single-shot timer is inactive once it has fired, so one still active afterwards means the
  // macro's failure ended the program.
  safety.start(5000);
  EXPECT_EQ(program().run(ParseCommandLine("-mfail.tmk")), 0);
  closedByItself = safety.isActive();
  EXPECT_TRUE(closedByItself);
  EXPECT_EQ(sent(), "f");
}

TEST_F(StartupTest, QuitInTheStartMacroClosesAndRunsTheEndMacro) {
  // Replaces the file from SetUp. QUIT closes the program as a user would, so unlike a run with -m
  // the end macro follows and "startend" is sent.
  writeMacro("start.tmk", "TRANSMIT \"start\"\nQUIT\n");
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [this] { program().window().close(); });
  safety.start(5000);
  EXPECT_EQ(program().run(ParseCommandLine("")), 0);
  EXPECT_TRUE(safety.isActive());
  EXPECT_EQ(sent(), "startend");
}

}  // namespace
}  // namespace telvari::testing
