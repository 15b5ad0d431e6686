// The bulletin dialog opens without waiting, one per bulletin, and closes itself.
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include "orviko/dialogs/bulletindialog.h"
#include "orviko/widgets/bordlg.h"
#include "orviko/widgets/tests/widgetstest.h"

namespace {

class BulletinDialogTest : public widgetstest::WidgetsTest {};

TEST_F(BulletinDialogTest, EachBulletinOpensItsOwnDialogShowingTheText) {
  QWidget animation;
  animation.show();
  // A QPointer turns null when its dialog is deleted, which is how the test sees a dialog close.
  // ShowBulletin fills the one it is given, and finding it filled reuses that window.
  QPointer<bordlg_ZEF> first, second;
  ShowBulletin(first, &animation, "Myrskyvaroitus\r\nSuomenlahdelle.");
  ShowBulletin(second, &animation, "Toinen tiedote.");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.data(), second.data());
  EXPECT_TRUE(first->isVisible() && second->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(first->windowTitle(), QString("Pilvikko - Tiedote"));
  // The text arrives with "\r\n" line ends, and the edit gives them back as "\n".
  EXPECT_EQ(first->multiLineEdit(571)->toPlainText(), QString("Myrskyvaroitus\nSuomenlahdelle."));
  EXPECT_TRUE(first->multiLineEdit(571)->isReadOnly());
  EXPECT_FALSE(first->windowFlags().testFlag(Qt::WindowCloseButtonHint));

  // The same bulletin again: its window shows the new text.
  QPointer<bordlg_ZEF> again = first;
  ShowBulletin(first, &animation, "Myrskyvaroitus peruttu.");
  EXPECT_EQ(first.data(), again.data());
  EXPECT_EQ(first->multiLineEdit(571)->toPlainText(), QString("Myrskyvaroitus peruttu."));

  first->button(IDOK)->click();  // "&Ok", id 1, arrives as 800
  // The dialog is deleted through a deferred event, and no event loop runs here to deliver it, so
  // the test sends it by hand before looking at the pointer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // The second dialog closes by Enter, and was still there after the first one closed.
  QTest::keyClick(second.data(), Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
}

}  // namespace
