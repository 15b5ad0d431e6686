/*
 * Builds text windows without an owner and reads their state back through the menu and the text
 * control. Menu choices are passed straight to Command instead of being clicked. Copying and
 * deletion finish only when Qt delivers posted events, so those tests deliver them by hand before
 * looking at the result.
 */
#include "orviko/dialogs/textwindow.h"
#include "orviko/model/commandnumbers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "platform/gui/menutemplate.h"
#include "testsupport/qtapplication.h"

namespace {

class TextWindowTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is made, and the fixture is
  // constructed before each test body.
  TextWindowTest() { testsupport::GuiApplication(); }

  // A number without a menu entry counts as unchecked, which lets checkedOf sweep over gaps such
  // as 182.
  static bool checked(const TextWindow& window, int id) {
    const QAction* item = platform::FindMenuItem(window.Menu(), id);
    return item && item->isChecked();
  }
  // Returns every marked number in the range, so that a mark left behind shows up as well as a
  // missing one.
  static std::vector<int> checkedOf(const TextWindow& window, int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
      if (checked(window, id)) ids.push_back(id);
    return ids;
  }
};

TEST_F(TextWindowTest, AStoredSizeOfZeroOpensAt480By300EachDimensionByItself) {
  struct Case {
    QSize stored, expected;
  } cases[] = {{{0, 0}, {480, 300}},
               {{0, 200}, {480, 200}},
               {{350, 0}, {350, 300}},
               {{350, 250}, {350, 250}}};
  for (const Case& c : cases) {
    TextWindow window(nullptr, "Pilvikko - Teksti", c.stored, 171, 185);
    EXPECT_EQ(window.size(), c.expected);
    EXPECT_EQ(window.windowTitle(), QString("Pilvikko - Teksti"));
    EXPECT_TRUE(window.TextControl()->isReadOnly());
    EXPECT_EQ(window.TextControl()->toPlainText(), QString("foo"));
  }
}

TEST_F(TextWindowTest, TheFontFollowsTheChoicesAndTheCheckMarksMoveWithThem) {
  TextWindow window(nullptr, "Pilvikko - Teksti", {}, 171, 185);
  EXPECT_EQ(checkedOf(window, 170, 172), std::vector<int>{171});
  EXPECT_EQ(checkedOf(window, 181, 195), std::vector<int>{185});
  struct Case {
    int command;
    int pixelHeight;
    bool fixedPitch;
    QFont::StyleHint hint;
  } cases[] = {
      {185, 17, false, QFont::SansSerif}, {195, 27, false, QFont::SansSerif},
      {181, 13, false, QFont::SansSerif}, {183, 15, false, QFont::SansSerif},
      {189, 21, false, QFont::SansSerif}, {172, 21, true, QFont::TypeWriter},
      {170, 21, false, QFont::Serif},
  };
  // One window goes through all rows, so each command builds on the last: 189 sets 21 pixels (189
  // - 168), and the two family commands after it must keep that height.
  for (const Case& c : cases) {
    window.Command(c.command);
    const QFont font = window.TextControl()->font();
    EXPECT_EQ(font.pixelSize(), c.pixelHeight) << c.command;
    EXPECT_EQ(font.fixedPitch(), c.fixedPitch) << c.command;
    EXPECT_EQ(font.styleHint(), c.hint) << c.command;
    EXPECT_EQ(font.weight(), QFont::Normal) << c.command;
    EXPECT_FALSE(font.italic()) << c.command;
    const bool family = c.command < 181;
    // Only the group the command belongs to is looked at; numbers below 181 are families.
    EXPECT_EQ(checkedOf(window, family ? 170 : 181, family ? 172 : 195),
              std::vector<int>{c.command});
  }
  EXPECT_EQ(window.FamilyChoice(), 170);
  EXPECT_EQ(window.SizeChoice(), 189);
}

TEST_F(TextWindowTest, StoredChoicesOutsideTheMenuFallBackToSwissAndNormal) {
  TextWindow window(nullptr, "Pilvikko - Teksti", {}, 99, 1000);
  EXPECT_EQ(window.FamilyChoice(), 171);
  EXPECT_EQ(window.SizeChoice(), 185);
  EXPECT_EQ(window.TextControl()->font().pixelSize(), 17);
  // Numbers inside the size range without a menu entry are still sizes.
  TextWindow between(nullptr, "Pilvikko - Teksti", {}, 170, 186);
  EXPECT_EQ(between.TextControl()->font().pixelSize(), 18);
  // 186 gives 186 - 168 = 18 pixels, but no entry carries that number, so no size is marked.
  EXPECT_TRUE(checkedOf(between, 181, 195).empty());
}

TEST_F(TextWindowTest, CopyPutsTheSelectedLinesOnTheClipboard) {
  TextWindow window(nullptr, "Pilvikko - Teksti", {}, 171, 185);
  window.SetText("yksi\r\nkaksi\r\nkolme\r\nneljä");
  EXPECT_EQ(window.TextControl()->toPlainText(), QString("yksi\nkaksi\nkolme\nneljä"));
  // A known text on the clipboard makes an unwanted copy visible.
  QGuiApplication::clipboard()->setText("ennen");
  window.Command(commandnumber::kCopyPicture);
  // Command only queues the copy; without this the clipboard would be read too early.
  QCoreApplication::processEvents();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("ennen"));  // nothing selected

  QTextCursor cursor = window.TextControl()->textCursor();
  cursor.movePosition(QTextCursor::Start);
  // Two lines down from the start and then to the line's end selects three full lines and leaves
  // out "neljä".
  cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
  cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
  window.TextControl()->setTextCursor(cursor);
  window.Command(commandnumber::kCopyPicture);
  QCoreApplication::processEvents();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("yksi\nkaksi\nkolme"));
}

TEST_F(TextWindowTest, TheTextControlFillsTheWindowUnlessItIsMinimised) {
  TextWindow window(nullptr, "Pilvikko - Teksti", {400, 300}, 171, 185);
  window.show();
  const QRect control = window.TextControl()->geometry();
  EXPECT_EQ(control.width(), 400);
  // QRect's bottom is top + height - 1, so a control reaching the edge of a 300 pixel window ends
  // at 299.
  EXPECT_EQ(control.bottom(), 299);
  EXPECT_GT(control.top(), 0);  // below the menu bar
  window.setWindowState(Qt::WindowMinimized);
  window.resize(500, 350);
  // A resize while minimised must leave the last layout untouched.
  EXPECT_EQ(window.TextControl()->geometry(), control);
  window.setWindowState(Qt::WindowNoState);
  window.resize(520, 360);
  EXPECT_EQ(window.TextControl()->geometry().width(), 520);
  EXPECT_EQ(window.TextControl()->geometry().bottom(), 359);
}

TEST_F(TextWindowTest, ClosingTellsTheOwner) {
  // Made with new because the window deletes itself once closed; a local one would be destroyed
  // twice.
  auto* window = new TextWindow(nullptr, "Pilvikko - Teksti", {}, 171, 185);
  QWidget* told = nullptr;
  QObject::connect(window, &TextWindow::Closing, [&](QWidget* closing) { told = closing; });
  // A QPointer turns null when its object is destroyed, so it can be asked after the deletion.
  QPointer<TextWindow> alive(window);
  window->show();
  window->close();
  EXPECT_EQ(told, window);
  // The deletion is a posted event, and naming its type delivers it here without a running event
  // loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

}  // namespace
