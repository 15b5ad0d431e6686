// What the main window's tests share: the catalogue tests' workspace and series, and the real
// main window opened on them and driven by command, key and control id.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "orviko/animation/animator.h"
#include "orviko/app/mainwindow.h"
#include "orviko/frames/frameseries.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/seriesentry.h"
#include "orviko/widgets/tests/cataloguetest.h"
#include "platform/gui/menutemplate.h"

namespace mainwindowtest {

using cataloguetest::December3;
using cataloguetest::MessageLog;
using cataloguetest::SeriesSpec;

class MainWindowTest : public cataloguetest::CatalogueTest {
 protected:
  ~MainWindowTest() override { windows_.clear(); }

  // The main window on the catalogue, shown and with its first series loaded. The frames are
  // dated 1995: unless the test says otherwise, old images are kept, or the retention that the
  // window runs from its third tick on would delete them.
  ZEFAppMain& open(const char* startSeries = "", bool firstInstance = true, StartPosition position = {}) {
    const ProfileFile config;
    if (std::string(config.GetText(profilename::kSettings, profilename::kDeleteOld, "").Text()).empty())
      config.PutInt(profilename::kSettings, profilename::kDeleteOld, 0);
    windows_.push_back(std::make_unique<ZEFAppMain>(nullptr, "Pilvikko", startSeries, &position, firstInstance));
    ZEFAppMain& window = *windows_.back();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Animator()->Series() && !window.Animator()->IsBusy(); }, 5000));
    settle();
    return window;
  }

  static QAction* menuItem(const ZEFAppMain& window, int id) { return platform::FindMenuItem(window.MenuBar(), id); }
  static bool menuEnabled(const ZEFAppMain& window, int id) {
    const QAction* item = menuItem(window, id);
    return item && item->isEnabled();
  }

  // A key as the user presses it in the active main window.
  static void press(ZEFAppMain& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, key, modifiers);
    settle();
  }

  static std::string shownSeries(const ZEFAppMain& window) { return window.Animator()->Settings().identifier.Text(); }

  std::vector<std::unique_ptr<ZEFAppMain>> windows_;
};

}  // namespace mainwindowtest
