/*
 * Runs RunPaksari against the real WindowSurface and PaksariWindow, then reads the results back
 * from the widgets. Message boxes and the listing mode block inside a nested Qt event loop, so
 * whatever answers or closes them has to be scheduled before the run starts. The last steps of a
 * run are thus checked either from a timer inside that loop or after RunPaksari returns.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>

#include "paksari/paksariwindow.h"
#include "paksari/run.h"
#include "paksari/tests/archivebuilder.h"
#include "paksari/texts.h"
#include "paksari/windowsurface.h"
#include "platform/gui/guiapp.h"
#include "testsupport/modaldriver.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace paksari {
namespace {

namespace fs = std::filesystem;
using fixtures::ArchiveBytes;
using testsupport::writeFile;

// Reads the rows back by control id, top to bottom, so a comparison also checks their order.
std::vector<std::string> listLines(const PaksariWindow& window) {
  std::vector<std::string> lines;
  for (int i = 0; i < window.ListGetCount(kEntryList); ++i)
    lines.push_back(window.ListGetText(kEntryList, i));
  return lines;
}

class PaksariWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before any widget is constructed, so this precedes
    // everything else.
    testsupport::GuiApplication();
    platform::InstallQtDispatchHook();
  }

  // Notes the next message box's caption and text in `seen` and answers it.
  static void noteNextMessageBox(std::string& seen) {
    // Call this before the code that shows the box, which blocks until answered. The string is
    // captured by reference and must outlive the box.
    testsupport::WhenNextModalAppears([&seen](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      ASSERT_NE(box, nullptr);
      seen = box->windowTitle().toStdString() + " | " + box->text().toStdString();
      box->accept();
    });
  }

  testsupport::ScopedWorkspace workspace_;
};

TEST_F(PaksariWindowTest, ACompletedRunListsEveryEntryAndClosesItsWindow) {
  // "GIF89a" is six bytes, hence the 6 in the first expected line; the backslash in the name
  // becomes a slash below KUVAT.
  writeFile("A.ARC", ArchiveBytes({{"DATA\\S1231200.GIF", "GIF89a"}, {"B.TXT", "b"}}));
  WindowSurface surface(false);
  EXPECT_EQ(RunPaksari({"A.ARC", "KUVAT"}, surface), 4);
  PaksariWindow* window = surface.window();
  // Closing hides the window but leaves the object alive here, so its contents can still be
  // inspected.
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), text::kProgramCaption);
  EXPECT_EQ(window->GetDlgItemText(kArchiveNameField), "A.ARC");
  EXPECT_TRUE(window->lineEdit(kArchiveNameField)->isReadOnly());
  EXPECT_EQ(listLines(*window), (std::vector<std::string>{
                                    "KUVAT/DATA/S1231200.GIF     -- 6 - 95.12.03 12:00",
                                    "KUVAT/B.TXT     -- 1 - 95.12.03 12:00"}));
  // The selection follows the newest line: with two rows it is index 1.
  EXPECT_EQ(window->ListGetCurSel(kEntryList), 1);
  EXPECT_TRUE(fs::exists("KUVAT/DATA/S1231200.GIF"));
}

TEST_F(PaksariWindowTest, WithListingTheWindowStaysUntilTheUserClosesIt) {
  writeFile("A.ARC", ArchiveBytes({{"DATA\\X.TXT", "x"}}));
  WindowSurface surface(false);
  bool visibleAfterRun = false;
  std::vector<std::string> shown;
  // RunPaksari does not return while the window is open, so this fires inside its event loop. The
  // window is looked up only then, as it does not exist before the run opens it, and closing it
  // lets the run end.
  QTimer::singleShot(100, [&] {
    visibleAfterRun = surface.window()->isVisible();
    shown = listLines(*surface.window());
    surface.window()->close();
  });
  EXPECT_EQ(RunPaksari({"-v", "A.ARC", "KUVAT"}, surface), 4);
  EXPECT_TRUE(visibleAfterRun);
  EXPECT_EQ(shown, std::vector<std::string>{"KUVAT/DATA/X.TXT     -- 1 - 95.12.03 12:00"});
  EXPECT_FALSE(surface.window()->isVisible());
  EXPECT_FALSE(fs::exists("KUVAT"));
}

TEST_F(PaksariWindowTest, TheWindowRefusesToCloseWhileBusyAndIgnoresCommands) {
  PaksariWindow window;
  window.showModeless();
  // A new window starts out busy, so this close is refused without any setBusy call.
  window.close();
  EXPECT_TRUE(window.isVisible());
  QTest::keyClick(&window, Qt::Key_Escape);
  window.setBusy(false);
  // Escape leaves the window open when idle too; only close() after setBusy(false) hides it.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(PaksariWindowTest, MessagesAppearAsMessageBoxes) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* expected;
  };
  // The usage box appears before any window exists, the other one after the window has opened, so
  // both parent situations are covered.
  const Case cases[] = {
      {{"-x", "A.ARC"}, 1, "Usage: | PAKSARI [-vd] ArcFile [Path]"},
      {{"MISSING.ARC"}, 4, "Paksari | Can't open archive File"},
  };
  for (const Case& c : cases) {
    std::string seen;
    noteNextMessageBox(seen);
    WindowSurface surface(false);
    EXPECT_EQ(RunPaksari(c.words, surface), c.status);
    EXPECT_EQ(seen, c.expected);
  }
}

}  // namespace
}  // namespace paksari
