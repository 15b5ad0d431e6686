/*
 * Opens real message boxes through MessageBox and checks both the returned ID and how the box
 * looked while it was open. The tests go through showAndPress, which arms a callback, makes the
 * blocking call and hands back a Seen snapshot. The callback runs while that call is still
 * waiting, reads the QMessageBox and then closes it, so no user is needed. The window tests also
 * show widgets of their own first, because the box's parent and modality depend on them.
 */
#include "platform/gui/messagebox.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/gui/taskwindows.h"
#include "testsupport/modaldriver.h"
#include "testsupport/qtapplication.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  // Qt needs its application object before any QWidget exists, and the test bodies build widgets
  // as locals, so it is obtained here first.
  void SetUp() override { testsupport::GuiApplication(); }
};

// Opens a box with `flags`, presses `button` on it and returns the result with what was seen.
struct Seen {
  int result{0};
  QString text, caption;
  QMessageBox::Icon icon{QMessageBox::NoIcon};
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton{QMessageBox::NoButton};
  Qt::WindowModality modality{Qt::NonModal};
  bool onTop{false};
  // Only compared by address with widgets that the test still holds.
  QWidget* placedOver{nullptr};
};

// Passing NoButton as `press` means closing the box with Escape instead of a click.
Seen showAndPress(UINT flags, QMessageBox::StandardButton press, QWidget* owner = nullptr) {
  Seen seen;
  // Must come before MessageBox, which does not return until the box is closed. Capturing `seen`
  // by reference works because the callback runs inside that call, while the local is still alive.
  testsupport::WhenNextModalAppears([&seen, press](QWidget* shown) {
    auto* box = qobject_cast<QMessageBox*>(shown);
    ASSERT_NE(box, nullptr);
    seen.text = box->text();
    seen.caption = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    // A box may have no default button, and the field then keeps NoButton. The button is turned
    // into its enum value so that it can be compared after the box has closed.
    if (box->defaultButton()) seen.defaultButton = box->standardButton(box->defaultButton());
    seen.modality = box->windowModality();
    seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.placedOver = box->parentWidget();
    if (press == QMessageBox::NoButton) QTest::keyClick(box, Qt::Key_Escape);
    else box->button(press)->click();
  });
  seen.result = MessageBox(owner, "Muisti <b>lopussa</b>.", "Muisti lopussa!", flags);
  return seen;
}

TEST_F(MessageBoxTest, ButtonSetsIconsAndResults) {
  using B = QMessageBox;
  struct Case {
    UINT flags;
    B::StandardButton press;
    B::StandardButtons buttons;
    B::Icon icon;
    int result;
  };
  // The NoButton rows pin down what Escape returns: IDCANCEL where there is a Cancel button, but
  // IDOK for a box with OK alone. Rows without an icon flag expect NoIcon.
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, B::Ok, B::Ok, B::Information, IDOK},
      {MB_OK, B::NoButton, B::Ok, B::NoIcon, IDOK},
      {MB_OKCANCEL | MB_ICONSTOP, B::Cancel, B::Ok | B::Cancel, B::Critical, IDCANCEL},
      {MB_OKCANCEL, B::NoButton, B::Ok | B::Cancel, B::NoIcon, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, B::No, B::Yes | B::No, B::Question, IDNO},
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION, B::Yes, B::Yes | B::No | B::Cancel, B::Warning, IDYES},
      {MB_YESNOCANCEL, B::NoButton, B::Yes | B::No | B::Cancel, B::NoIcon, IDCANCEL},
      {MB_RETRYCANCEL, B::Retry, B::Retry | B::Cancel, B::NoIcon, IDRETRY},
      {MB_ABORTRETRYIGNORE, B::Ignore, B::Abort | B::Retry | B::Ignore, B::NoIcon, IDIGNORE},
  };
  for (const Case& c : cases) {
    const Seen seen = showAndPress(c.flags, c.press);
    EXPECT_EQ(seen.result, c.result) << std::hex << c.flags;
    EXPECT_EQ(seen.buttons, c.buttons) << std::hex << c.flags;
    EXPECT_EQ(seen.icon, c.icon) << std::hex << c.flags;
  }
}

TEST_F(MessageBoxTest, ShowsTextAsPlainTextUnderItsCaption) {
  const Seen seen = showAndPress(MB_OK, QMessageBox::Ok);
  EXPECT_EQ(seen.text, QString("Muisti <b>lopussa</b>."));
  EXPECT_EQ(seen.caption, QString("Muisti lopussa!"));
}

TEST_F(MessageBoxTest, DefaultButtonFollowsDefButtonFlags) {
  EXPECT_EQ(showAndPress(MB_YESNOCANCEL | MB_DEFBUTTON2, QMessageBox::No).defaultButton,
            QMessageBox::No);
  // Buttons count from one in the order Yes, No, Cancel, so the third is Cancel. No is pressed
  // here, which shows that the default is read from the box and not from the answer.
  EXPECT_EQ(showAndPress(MB_YESNOCANCEL | MB_DEFBUTTON3, QMessageBox::No).defaultButton,
            QMessageBox::Cancel);
}

TEST_F(MessageBoxTest, ModalityFollowsModeFlags) {
  QWidget owner;
  owner.show();
  const Seen owned = showAndPress(MB_OK, QMessageBox::Ok, &owner);
  EXPECT_EQ(owned.modality, Qt::WindowModal);
  // The same owner is passed as before, so the change from WindowModal to ApplicationModal comes
  // from MB_TASKMODAL alone.
  const Seen task = showAndPress(MB_OK | MB_TASKMODAL, QMessageBox::Ok, &owner);
  EXPECT_EQ(task.modality, Qt::ApplicationModal);
  EXPECT_FALSE(task.onTop);
  const Seen system = showAndPress(MB_OK | MB_SYSTEMMODAL | MB_ICONINFORMATION, QMessageBox::Ok);
  EXPECT_EQ(system.modality, Qt::ApplicationModal);
  EXPECT_TRUE(system.onTop);
}

// Without an owner the box still belongs over the program's window (a macro's message of the
// modem program), while it blocks the whole program as before.
TEST_F(MessageBoxTest, ABoxWithoutAnOwnerOpensOverTheProgramsWindow) {
  // Has to run before `window` is shown: with no window to belong to, the box has no parent.
  EXPECT_EQ(showAndPress(MB_OK, QMessageBox::Ok).placedOver, nullptr);
  QWidget window;
  window.setGeometry(600, 500, 300, 200);
  window.show();
  const Seen seen = showAndPress(MB_OK | MB_ICONINFORMATION, QMessageBox::Ok);
  EXPECT_EQ(seen.placedOver, &window);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  QWidget owner;
  owner.show();
  // `window` is still visible here, so this shows that an explicit owner wins over the window
  // found by default.
  EXPECT_EQ(showAndPress(MB_OK, QMessageBox::Ok, &owner).placedOver, &owner);
}

// A window that stands for another program (the help viewer) is no window a box speaks for.
TEST_F(MessageBoxTest, ABoxWithoutAnOwnerPassesOverTheHelpViewer) {
  QWidget window;
  window.show();
  QWidget viewer;
  platform::MarkOutsideTask(&viewer);
  viewer.show();
  viewer.activateWindow();
  // Activation arrives asynchronously. Unless the viewer really is the active window, the check
  // below would not show that it is passed over in favour of `window`.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
  EXPECT_EQ(showAndPress(MB_OK, QMessageBox::Ok).placedOver, &window);
}

}  // namespace
