/*
 * Builds a menu bar from a static table inside a visible window, then checks its structure, its
 * item states and the two routes by which a command id reaches a callback. The fixture makes a
 * fresh window and bar for each test, and its callbacks append ids to one shared vector. Menu
 * triggers reach that vector through the event loop, so a test has to process events before
 * reading it, while key presses are expected there directly.
 */
#include "platform/gui/menutemplate.h"

#include <vector>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "testsupport/qtapplication.h"

namespace platform {
namespace {

using E = MenuEntry;

// Each Popup needs its own EndPopup: item 310 sits in a popup nested in the second one, so two
// EndPopup entries follow it.
constexpr MenuItemTemplate kMenu[] = {
    {E::Popup, 0, "A&setukset"},
    {E::Item, 101, "&Tietoliikenne..."},
    {E::Separator},
    {E::Item, 103, "&Poistu"},
    {E::EndPopup},
    {E::Popup, 0, "&Toiminnot"},
    {E::Item, 301, "&Käynnistä makro ..."},
    {E::Item, 302, "&Pysäytä makro", MenuFlag::Grayed},
    {E::Popup, 0, "&Lisää"},
    {E::Item, 310, "&Merkitty", MenuFlag::Checked},
    {E::EndPopup},
    {E::EndPopup},
    {E::Popup, 0, "&Apua", MenuFlag::RightJustify},
    {E::Item, 401, "&Apua\tF1"},
    {E::EndPopup},
};

class MenuTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar = BuildMenuBar(&window, kMenu, [this](int id) { commands.push_back(id); });
    window.resize(400, 300);
    window.show();
  }
  // Declared before the window because members are constructed in order and a QWidget needs an
  // existing QApplication.
  QApplication& app = testsupport::GuiApplication();
  QWidget window;
  QMenuBar* bar{nullptr};
  std::vector<int> commands;
};

TEST_F(MenuTemplateTest, BuildsPopupsInTemplateOrder) {
  const auto titles = [](const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* action : actions) texts << (action->isSeparator() ? "-" : action->text());
    return texts;
  };
  // The right-justified third popup is missing from the main bar; it sits in the corner bar
  // checked below.
  EXPECT_EQ(titles(bar->actions()), (QStringList{"A&setukset", "&Toiminnot"}));
  EXPECT_EQ(titles(bar->actions()[0]->menu()->actions()),
            (QStringList{"&Tietoliikenne...", "-", "&Poistu"}));
  auto* right = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(titles(right->actions()), QStringList{"&Apua"});
  // Item 401 lives in the corner bar, so a lookup starting from the main bar must reach there too.
  ASSERT_NE(FindMenuItem(bar, 401), nullptr);
  EXPECT_EQ(FindMenuItem(bar, 401)->text(), QString("&Apua\tF1"));
  EXPECT_EQ(FindMenuItem(bar, 999), nullptr);
}

TEST_F(MenuTemplateTest, FlagsAndStateChanges) {
  EXPECT_FALSE(FindMenuItem(bar, 302)->isEnabled());
  EXPECT_TRUE(FindMenuItem(bar, 310)->isChecked());
  EnableMenuItem(bar, 302, true);
  CheckMenuItem(bar, 310, false);
  CheckMenuItem(bar, 101, true);
  EXPECT_TRUE(FindMenuItem(bar, 302)->isEnabled());
  EXPECT_FALSE(FindMenuItem(bar, 310)->isChecked());
  EXPECT_TRUE(FindMenuItem(bar, 101)->isChecked());
}

TEST_F(MenuTemplateTest, SelectionIsPostedAsItsCommand) {
  FindMenuItem(bar, 103)->trigger();
  EXPECT_TRUE(commands.empty());  // posted, not sent
  QCoreApplication::processEvents();
  EXPECT_EQ(commands, std::vector<int>{103});
}

TEST_F(MenuTemplateTest, AcceleratorsSendCommandsUnlessTheirItemIsGrayed) {
  constexpr AcceleratorTemplate keys[] = {{Qt::Key_F1, 401}, {Qt::CTRL | Qt::Key_P, 302}};
  InstallAccelerators(&window, keys, [this](int id) { commands.push_back(id); }, bar);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_F1);
  QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
  // Item 302 starts grayed, so Ctrl+P adds nothing until the item is enabled below.
  EXPECT_EQ(commands, std::vector<int>{401});
  EnableMenuItem(bar, 302, true);
  QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(commands, (std::vector<int>{401, 302}));
}

}  // namespace
}  // namespace platform
