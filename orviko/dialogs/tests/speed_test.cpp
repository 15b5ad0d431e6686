// The speed dialog: the interval in tenths of a second, the 0 ... 300 check and the caller's
// copy left alone on Peruuta, Escape and the close box.
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "orviko/dialogs/speeddialog.h"
#include "orviko/dialogs/tests/dialogtest.h"

namespace {


constexpr int kInterval = 569, kOk = 800, kCancel = 801;
constexpr const char* kRangeMessage = "Vaihtonopeuden oltava välillä\n0 .. 300 (1/10s)";

class SpeedDialogTest : public dialogtest::DialogTest<SpeedDialog> {
 protected:
  // The dialog works on the test's own variable through the reference, so each test can see after
  // closing whether the entry was written back.
  SpeedDialog& show(int& interval) { return showDialog(interval); }

};

TEST_F(SpeedDialogTest, OpensWithTheIntervalInTenths) {
  // Whole tenths are shown and the remainder is cut off, not rounded: 1250 ms is 12.5 tenths and
  // reads "12", and 99 ms reads "0".
  const std::pair<int, const char*> cases[] = {{1250, "12"}, {1000, "10"}, {30000, "300"}, {99, "0"}, {0, "0"}};
  for (const auto& [milliseconds, shown] : cases) {
    int interval = milliseconds;
    show(interval);
    EXPECT_EQ(dialog_->GetDlgItemText(kInterval), shown) << milliseconds;
  }
}

TEST_F(SpeedDialogTest, OkTakesZeroToThreeHundredTenthsAndRefusesTheRest) {
  struct Case {
    const char* entry;
    bool accepted;
    int interval;  // afterwards
  };
  // An entry without a number counts as zero and blanks around a number are ignored. An accepted
  // entry is multiplied by 100, so "25" gives 2500 ms; a refused one leaves the 1250 the case
  // started with.
  const Case cases[] = {
      {"300", true, 30000}, {"0", true, 0},      {"25", true, 2500},  {"", true, 0},
      {"abc", true, 0},     {"301", false, 1250}, {"-1", false, 1250}, {" 7 ", true, 700},
  };
  for (const Case& c : cases) {
    int interval = 1250;
    show(interval);
    // Notices are counted from here, so those of earlier refused cases do not disturb this one.
    const int before = messages_.Count();
    dialog_->lineEdit(kInterval)->setText(QString::fromUtf8(c.entry));
    click(kOk);
    EXPECT_EQ(interval, c.interval) << c.entry;
    if (c.accepted) {
      EXPECT_FALSE(dialog_->isVisible()) << c.entry;
      EXPECT_EQ(dialog_->result(), kOk) << c.entry;
      EXPECT_EQ(messages_.Count(), before) << c.entry;
    } else {
      EXPECT_TRUE(dialog_->isVisible()) << c.entry;  // the entry stays for correcting
      ASSERT_EQ(messages_.Count(), before + 1) << c.entry;
      EXPECT_EQ(messages_.Texts().back(), kRangeMessage);
      EXPECT_EQ(dialog_->GetDlgItemText(kInterval), c.entry);
    }
  }
}

TEST_F(SpeedDialogTest, PeruutaEscapeAndTheCloseBoxLeaveTheIntervalAsItWas) {
  const std::function<void(SpeedDialog&)> ways[] = {
      [](SpeedDialog& d) { d.button(kCancel)->click(); },
      [](SpeedDialog& d) { QTest::keyClick(d.lineEdit(kInterval), Qt::Key_Escape); },
      [](SpeedDialog& d) { d.close(); },
  };
  for (const auto& way : ways) {
    int interval = 1250;
    show(interval);
    // Accepting this entry would give 2000, so an interval still at 1250 proves that the entry was
    // discarded.
    dialog_->lineEdit(kInterval)->setText("20");
    way(*dialog_);
    settle();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), kCancel);
    EXPECT_EQ(interval, 1250);
  }
}

TEST_F(SpeedDialogTest, EnterIsOk) {
  int interval = 1000;
  show(interval);
  dialog_->lineEdit(kInterval)->setText("5");
  // The key goes to the entry field, where the user's typing ends, and must still reach OK: 5
  // tenths become 500 ms.
  QTest::keyClick(dialog_->lineEdit(kInterval), Qt::Key_Return);
  settle();
  EXPECT_EQ(dialog_->result(), kOk);
  EXPECT_EQ(interval, 500);
}

}  // namespace
