/*
 * Checks switching a top-level window's input off and on without changing how its controls look,
 * and listing the windows that belong to the task. The fixture shows and activates one window with
 * a button and a line edit, which the tests drive with simulated mouse and key events.
 */
#include "platform/gui/taskwindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "testsupport/qtapplication.h"

namespace platform {
namespace {

class TaskWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 100);
    button->setGeometry(10, 10, 80, 30);
    edit->setGeometry(10, 50, 80, 30);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Leaves the window enabled however the test ended, since a disabled one refuses to close.
  void TearDown() override { EnableTaskWindow(&window, true); }

  QApplication& app = testsupport::GuiApplication();
  QWidget window;
  // The window owns both children through Qt parenting, so nothing deletes them here.
  QPushButton* button = new QPushButton("&Paina", &window);
  QLineEdit* edit = new QLineEdit(&window);
};

TEST_F(TaskWindowsTest, ADisabledWindowTakesNoInputButKeepsItsLook) {
  QSignalSpy clicks(button, &QPushButton::clicked);
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), &window);
  QSignalSpy shortcuts(shortcut, &QShortcut::activated);
  edit->setFocus();

  EnableTaskWindow(&window, false);
  EXPECT_FALSE(IsTaskWindowEnabled(&window));
  EXPECT_TRUE(button->isEnabled());  // not greyed
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::keyClicks(edit, "abc");
  QTest::keyClick(&window, Qt::Key_F5);
  // Closing counts as input too: close() returns false and the window stays visible.
  EXPECT_FALSE(window.close());
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(shortcuts.count(), 0);
  EXPECT_EQ(edit->text(), QString());
  EXPECT_TRUE(window.isVisible());

  EnableTaskWindow(&window, true);
  EXPECT_TRUE(IsTaskWindowEnabled(&window));
  // The same three inputs now get through, each counted once, which shows the blocked ones were
  // dropped rather than queued.
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::keyClicks(edit, "abc");
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(shortcuts.count(), 1);
  EXPECT_EQ(edit->text(), QString("abc"));
}

TEST_F(TaskWindowsTest, AWindowDisabledByQtCountsAsDisabled) {
  window.setEnabled(false);
  EXPECT_FALSE(IsTaskWindowEnabled(&window));
  window.setEnabled(true);
  EXPECT_TRUE(IsTaskWindowEnabled(&window));
  // Null is accepted and reported as not enabled.
  EXPECT_FALSE(IsTaskWindowEnabled(nullptr));
}

TEST_F(TaskWindowsTest, TaskWindowsListsTopLevelWindowsButNotThoseOutsideTheTask) {
  QWidget hidden;
  QWidget outside;
  MarkOutsideTask(&outside);
  const auto windows = TaskWindows();
  auto has = [&windows](QWidget* w) { return std::find(windows.begin(), windows.end(), w) != windows.end(); };
  EXPECT_TRUE(has(&window));
  // Never shown, yet listed: visibility does not matter, while the child button is left out.
  EXPECT_TRUE(has(&hidden));
  EXPECT_FALSE(has(&outside));
  EXPECT_FALSE(has(button));
}

}  // namespace
}  // namespace platform
