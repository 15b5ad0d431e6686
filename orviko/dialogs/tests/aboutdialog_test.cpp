// The about dialog: caption, version, picture and how it closes.
#include <QLabel>
#include <QTest>

#include "orviko/dialogs/aboutdialog.h"
#include "orviko/widgets/bordlg.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/bitmapbutton.h"
#include "testsupport/modaldriver.h"

namespace {

class AboutDialogTest : public widgetstest::WidgetsTest {};

TEST_F(AboutDialogTest, ShowsTheVersionAndThePictureAndClosesWithOk) {
  QString caption;
  QStringList texts;
  QSize picture;
  // Has to be set up before RunAboutDialog, which returns only once the dialog has closed. The
  // handler therefore collects everything to be checked and ends with the key that closes the
  // dialog.
  testsupport::WhenNextModalAppears([&](QWidget* dialog) {
    caption = dialog->windowTitle();
    for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    // If control 299 is missing or of another class, the cast gives null, picture stays empty and
    // the check after the run fails.
    auto* face = qobject_cast<platform::BitmapButton*>(static_cast<bordlg_ZEF*>(dialog)->control(299));
    if (face && face->hasFaces()) picture = face->grab().size();
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(RunAboutDialog(nullptr), 800);
  EXPECT_EQ(caption, QString("Tietoja Pilvikkosta"));
  EXPECT_TRUE(texts.contains("Versio:"));
  EXPECT_TRUE(texts.contains("1.2.951203"));
  EXPECT_FALSE(picture.isEmpty());
  EXPECT_EQ(QPixmap(":/bitmaps/1299.png").size(), QSize(221, 124));
}

TEST_F(AboutDialogTest, TheOkButtonLiesWhollyInsideTheDialog) {
  QRect button;
  QRect client;
  testsupport::WhenNextModalAppears([&](QWidget* dialog) {
    button = static_cast<bordlg_ZEF*>(dialog)->control(800)->geometry();
    client = dialog->rect();
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  RunAboutDialog(nullptr);
  // Rectangles that were never filled in are empty, so this stops the test before it compares
  // them.
  ASSERT_FALSE(button.isEmpty());
  EXPECT_TRUE(client.contains(button)) << "button bottom " << button.bottom() << ", dialog bottom " << client.bottom();
  // QRect::bottom() is the last row inside the rectangle: in a dialog 100 high it is 99, so the
  // button may reach row 97 at most.
  EXPECT_GE(client.bottom() - button.bottom(), 2) << "a margin below the button";
}

TEST_F(AboutDialogTest, EscapeClosesItToo) {
  testsupport::WhenNextModalAppears([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  // 801 tells the caller that the dialog was left by Escape and not by Ok, which gives 800.
  EXPECT_EQ(RunAboutDialog(nullptr), 801);
}

}  // namespace
