// ReportFailure and ReportText as the user sees them: the composition of messages, the message
// dialog and plain boxes that show them, and the out-of-memory path that ends the program
// through the message loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <string>
#include <vector>

#include "orviko/model/memorypool.h"
#include "orviko/model/report.h"
#include "orviko/widgets/messageloop.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/templatedialog.h"

namespace {

// Raises reports and compares what appeared on screen, what the call returned and, for the
// out-of-memory path, what the message loop ends with. A report blocks in its own modal loop, so
// MessageLog works from inside that loop: it turns the window into a ShownMessage, then answers
// it, and only then does the report return to the test. Out of memory is the exception to a plain
// result: the call gives 0 and the number comes out of RunMessageLoop afterwards.
struct ShownMessage {
  std::string caption;
  std::string text;
  bool systemModalBox{false};  // a plain message box above every window, not the dialog
  bool cancelShown{false};
  bool helpShown{false};
  bool informationBox{false};  // a plain message box with the information icon, modal for the program
};

// A control the dialog lacks counts as not shown. isHidden asks about the control itself, where
// isVisible would also depend on its parents being on screen.
bool shown(const platform::TemplateDialog* dialog, int id) {
  const QWidget* control = dialog->control(id);
  return control && !control->isHidden();
}

// Must run while the window is still open. The braces fill ShownMessage in the order of its
// fields, so a field added in the middle shifts the flags here; those left out stay false.
ShownMessage describe(QWidget* window) {
  if (auto* box = qobject_cast<QMessageBox*>(window)) {
    const bool modal = box->windowModality() == Qt::ApplicationModal;
    return {box->windowTitle().toStdString(), box->text().toStdString(),
            modal && box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), false, false,
            modal && box->icon() == QMessageBox::Information};
  }
  auto* dialog = qobject_cast<platform::TemplateDialog*>(window);
  if (!dialog) return {window->windowTitle().toStdString(), "(unknown window)"};
  return {dialog->windowTitle().toStdString(), dialog->GetDlgItemText(599), false,
          shown(dialog, 801), shown(dialog, 819)};
}

// Every message shown while it lives, each answered with `answer` (OK by default).
class MessageLog {
 public:
  // Describes first and answers second, since the answer ends the window. The key goes only to
  // dialogs; a message box is closed by its first button, whatever `answer` is.
  explicit MessageLog(int answer = Qt::Key_Return)
      : recorder_([this, answer](QWidget* window) {
          messages.push_back(describe(window));
          if (qobject_cast<QMessageBox*>(window)) widgetstest::CloseModal(window);
          else QTest::keyClick(window, static_cast<Qt::Key>(answer));
        }) {}
  std::vector<ShownMessage> messages;

 private:
  // Declared after `messages`, so it is destroyed first and its timer can't add to a vector that
  // is gone.
  widgetstest::ModalRecorder recorder_;
};

class ReportTest : public widgetstest::WidgetsTest {
 protected:
  // The base class has loaded the string library by now, and its members outlive the destructor
  // below, so the texts are both fetched and released while the library is there.
  ReportTest() { PreloadOutOfMemoryTexts(); }
  ~ReportTest() override { ReleaseOutOfMemoryTexts(); }
};

TEST_F(ReportTest, NothingHappensWhenTheConditionHolds) {
  MessageLog log;
  EXPECT_EQ(ReportFailure(0, 10315, "PROFILE", 106), 0);
  EXPECT_EQ(ReportFailure(0, 10324, "ZEFAPP", 165), 0);
  EXPECT_EQ(ReportText(0, "teksti", nullptr, 0, 0), 0);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(ReportTest, InternalErrorNamesModuleAndLine) {
  MessageLog log;
  EXPECT_EQ(ReportFailure(1, 10315, "PROFILE", 106), 1);
  ASSERT_EQ(log.messages.size(), 1u);
  const ShownMessage& message = log.messages[0];
  EXPECT_EQ(message.caption, "Pilvikko");
  EXPECT_EQ(message.text,
            "Ohjelman sis\xC3\xA4inen virhe!\n Modulissa: PROFILE,\n Rivill\xC3\xA4: 106");
  EXPECT_FALSE(message.systemModalBox);
  EXPECT_FALSE(message.cancelShown);
  EXPECT_TRUE(message.helpShown);  // the message's own number is its help topic
}

// With a null module the lines for Modulissa and Rivillä are left out altogether.
TEST_F(ReportTest, PlainNoticeShowsTheBareText) {
  MessageLog log;
  EXPECT_EQ(ReportFailure(1, 10206, nullptr, 0), 1);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0].caption, "Pilvikko");
  EXPECT_EQ(log.messages[0].text, "Kuvasarja ei sis\xC3\xA4ll\xC3\xA4 kuvia");
  EXPECT_FALSE(log.messages[0].cancelShown);
}

// Escape dismisses the dialog, and the caller can tell it from OK: 0 here, 1 in the tests that
// answer with Return. The message was shown all the same.
TEST_F(ReportTest, ClosingTheNoticeWithoutOkReturnsZero) {
  MessageLog log(Qt::Key_Escape);
  EXPECT_EQ(ReportFailure(1, 10224, nullptr, 0), 0);
  EXPECT_EQ(log.messages.size(), 1u);
}

// A text composed by the caller carries no number of its own, so the last argument supplies the
// help topic; with 0 there is no Help button.
TEST_F(ReportTest, ComposedTextKeepsItsHelpNumber) {
  MessageLog log;
  const ResString text = FormatText(ResString(10222).Text(), {7});
  EXPECT_EQ(ReportText(1, text.Text(), nullptr, 0, 10222), 1);
  EXPECT_EQ(ReportText(1, "debug", nullptr, 0, 0), 1);
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[0].text, "Huomautus:\n  Vain 7 kuvaa saatavilla");
  EXPECT_TRUE(log.messages[0].helpShown);
  EXPECT_FALSE(log.messages[1].helpShown);
}

// Two windows for one report: the failed lookup announces itself in an information box, then the
// report goes on with the placeholder as its text and still adds module and line.
TEST_F(ReportTest, MissingMessageNumberShowsThePlaceholderAfterItsNotice) {
  MessageLog log;
  ReportFailure(1, 10299, "ZEFAPP", 1);
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[0].text, "Can't find resource string : #10299");
  EXPECT_TRUE(log.messages[0].informationBox);
  EXPECT_EQ(log.messages[1].text, "# Error #\n Modulissa: ZEFAPP,\n Rivill\xC3\xA4: 1");
}

struct OutOfMemoryCase {
  int number;
  const char* text;
};

// The report gives up the safety pool, so each round reserves it again. Each round also runs the
// loop to its end, so that 10324 is collected before the report of 10323 is made.
TEST_F(ReportTest, OutOfMemoryShowsAPlainBoxAndEndsTheLoopWithItsNumber) {
  for (const OutOfMemoryCase& c : {OutOfMemoryCase{10324, "Muisti lopussa."},
                                   OutOfMemoryCase{10323, "Ei muistia:\n Systeemiresurssit lopussa?"}}) {
    ASSERT_TRUE(ReserveSafetyPool());
    MessageLog log;
    EXPECT_EQ(ReportFailure(1, c.number, "ANIMWND", 12), 0);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].caption, "Muisti lopussa!");
    EXPECT_EQ(log.messages[0].text, c.text);
    EXPECT_TRUE(log.messages[0].systemModalBox);
    EXPECT_FALSE(SafetyPoolHeld());
    // The report returned to its caller; the loop then ends with the status.
    EXPECT_EQ(RunMessageLoop(), c.number);
  }
}

// No message number is passed here: the path is chosen by the text's content, and the status
// follows from it, 10324 for a copy of that text and 10323 for null.
TEST_F(ReportTest, TextEqualToAnOutOfMemoryTextTakesTheSamePath) {
  MessageLog log;
  const ResString copy(10324);
  EXPECT_EQ(ReportText(1, copy.Text(), nullptr, 0, 0), 0);
  EXPECT_EQ(RunMessageLoop(), 10324);
  // A null text is what a failed allocation leaves.
  EXPECT_EQ(ReportText(1, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(RunMessageLoop(), 10323);
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[0].caption, "Muisti lopussa!");
  EXPECT_EQ(log.messages[1].caption, "Muisti lopussa!");
  EXPECT_EQ(log.messages[1].text, "Ei muistia:\n Systeemiresurssit lopussa?");
}

}  // namespace
