// The dialog base: Enter, Escape and 998 become 800, 801 and 819, and 800 and 801 end the
// dialog unless the dialog handles them itself; without a cancel command Escape does nothing
// and the close box closes as Ok does.
#include <QPushButton>
#include <QTest>

#include "orviko/widgets/bordlg.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "testsupport/modaldriver.h"

namespace {

using platform::ControlKind;
using platform::CtlStyle;

// The push buttons have the numbers IDOK, IDCANCEL and 998, yet the tests expect 800, 801 and 819,
// so the translation in the base is exercised too. A check box arrives under its own number, as
// 502 does below.
constexpr platform::ControlTemplate kControls[] = {
    {501, ControlKind::Edit, "", 4, 4, 60, 12},
    {502, ControlKind::CheckBox, "&Valinta", 4, 20, 60, 10},
    {503, ControlKind::CheckBox, "&Toinen", 4, 32, 60, 10},
    {IDOK, ControlKind::PushButton, "&Ok", 70, 4, 40, 14, CtlStyle::DefaultButton},
    {IDCANCEL, ControlKind::PushButton, "&Peruuta", 70, 22, 40, 14},
    {998, ControlKind::PushButton, "&Apua", 70, 40, 40, 14},
};
constexpr platform::DialogTemplate kTemplate{"Koe", 0, 0, 120, 60,
                                             platform::DlgStyle::Popup | platform::DlgStyle::Caption |
                                                 platform::DlgStyle::SystemMenu,
                                             kControls};

class RecordingDialog : public bordlg_ZEF {
 public:
  explicit RecordingDialog(bool takesCancelOver = false, CancelCommand cancel = CancelCommand::Present)
      : bordlg_ZEF(nullptr, kTemplate, cancel), takesCancelOver_(takesCancelOver) {}
  std::vector<int> commands;

 protected:
  // The number is noted before anything is decided, so a cancel that the dialog swallows still
  // appears in `commands`.
  void handleCommand(int id, int notify) override {
    commands.push_back(id);
    // Skipping the base is what keeps the dialog open, since the base would end it with 801.
    if (id == commandnumber::kCancel && takesCancelOver_) return;
    bordlg_ZEF::handleCommand(id, notify);
  }

 private:
  bool takesCancelOver_;
};

class BordlgTest : public widgetstest::WidgetsTest {};

// Runs the dialog, doing `act` on it once it shows; if it is still open afterwards, Enter ends it.
int runWith(RecordingDialog& dialog, std::function<void(RecordingDialog*)> act) {
  // The action is registered first because execute() returns only when the dialog has ended.
  testsupport::WhenNextModalAppears([act](QWidget* shown) {
    auto* running = static_cast<RecordingDialog*>(shown);
    act(running);
    // Without this Enter a dialog that `act` leaves open would never return. It adds a last 800 to
    // the recorded commands.
    if (running->isVisible()) QTest::keyClick(running, Qt::Key_Return);
  });
  return dialog.execute();
}

TEST_F(BordlgTest, KeysAndButtonsArriveAsTheFixedCommands) {
  struct Case {
    const char* what;
    std::function<void(RecordingDialog*)> act;
    int result;
    std::vector<int> commands;
  };
  // Rows whose action does not end the dialog show the extra Enter of runWith: the help button
  // records 819, the dialog stays, and Enter then gives {819, 800} with the result 800.
  const Case cases[] = {
      {"Enter", [](RecordingDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, 800, {800}},
      {"Escape", [](RecordingDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, 801, {801}},
      {"close box", [](RecordingDialog* d) { d->close(); }, 801, {801}},
      {"button 1", [](RecordingDialog* d) { d->button(IDOK)->click(); }, 800, {800}},
      {"button 2", [](RecordingDialog* d) { d->button(IDCANCEL)->click(); }, 801, {801}},
      {"help 998", [](RecordingDialog* d) { d->button(998)->click(); }, 800, {819, 800}},
      {"a check box", [](RecordingDialog* d) { d->button(502)->click(); }, 800, {502, 800}},
  };
  for (const Case& c : cases) {
    // A new dialog for each row, so that its commands start empty.
    RecordingDialog dialog;
    EXPECT_EQ(runWith(dialog, c.act), c.result) << c.what;
    EXPECT_EQ(dialog.commands, c.commands) << c.what;
  }
}

TEST_F(BordlgTest, ADialogThatTakesCancelOverStaysOpenOnEscapeAndCloseBox) {
  RecordingDialog dialog(true);
  const int result = runWith(dialog, [](RecordingDialog* d) {
    QTest::keyClick(d, Qt::Key_Escape);
    d->close();
    EXPECT_TRUE(d->isVisible());
  });
  EXPECT_EQ(result, 800);
  // One 801 from Escape and one from the close box, both swallowed, then 800 from the Enter of
  // runWith.
  EXPECT_EQ(dialog.commands, (std::vector<int>{801, 801, 800}));
}

TEST_F(BordlgTest, WithoutACancelCommandEscapeDoesNothingAndTheCloseBoxIsOk) {
  RecordingDialog dialog(false, bordlg_ZEF::CancelCommand::Absent);
  const int result = runWith(dialog, [](RecordingDialog* d) {
    // Escape and the cancel button still arrive as 801, but neither ends the dialog. Only close()
    // does, as 800, so runWith finds it hidden and sends no Enter: {801, 801, 800}.
    QTest::keyClick(d, Qt::Key_Escape);
    d->button(IDCANCEL)->click();
    EXPECT_TRUE(d->isVisible());
    d->close();
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(result, 800);
  EXPECT_EQ(dialog.commands, (std::vector<int>{801, 801, 800}));
}

TEST_F(BordlgTest, EnableControlRangeCoversFirstToLast) {
  RecordingDialog dialog;
  EnableControlRange(&dialog, 501, 502, false);
  EXPECT_FALSE(dialog.control(501)->isEnabled());
  EXPECT_FALSE(dialog.control(502)->isEnabled());
  EXPECT_TRUE(dialog.control(503)->isEnabled());
  // The range may name numbers without a control, here 500 and 504 to 510; they are passed over.
  EnableControlRange(&dialog, 500, 510, true);
  EXPECT_TRUE(dialog.control(501)->isEnabled());
}

}  // namespace
