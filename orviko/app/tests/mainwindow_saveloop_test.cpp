// "Tallenna animaatio..." in the main window: where the item may be used, and a save from the
// menu through the file dialog into a GIF file that giflib reads back.
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <filesystem>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "testsupport/giflibreader.h"
#include "testsupport/modaldriver.h"

namespace {

namespace fs = std::filesystem;
namespace mc = commandnumber;
using mainwindowtest::MainWindowTest;

class SaveLoopTest : public MainWindowTest {
 protected:
  // The item's state as the menu shows it when it opens.
  static bool saveItemEnabled(const ZEFAppMain& window) {
    // The item's state is brought up to date when its menu is about to open, so the signal is sent
    // by hand; reading the item without it could give an old answer. The item's parent must be
    // that menu.
    auto* menu = qobject_cast<QMenu*>(menuItem(window, mc::kSaveAnimation)->parent());
    EXPECT_NE(menu, nullptr);
    if (menu) emit menu->aboutToShow();
    return menuEnabled(window, mc::kSaveAnimation);
  }
};

TEST_F(SaveLoopTest, TheItemServesEveryModeButTheMacroPresentationAndNeedsFrames) {
  struct Case {
    const char* settings;
    int frames;
    bool enabled;
  };
  const Case cases[] = {
      {"", 3, true},
      {"[Asetukset]\nEsitystapa=Interaktiivinen\n", 3, true},
      {"[Asetukset]\nEsitystapa=Rajoitettu\n", 3, true},
      {"[Asetukset]\nEsitystapa=Makro\nAloitus=RAD\n", 3, false},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    writeCatalogue({{"RAD", "R", "Tutka", c.frames}}, c.settings);
    ZEFAppMain& window = open("RAD");
    ASSERT_NE(menuItem(window, mc::kSaveAnimation), nullptr);
    EXPECT_EQ(menuItem(window, mc::kSaveAnimation)->text().toStdString(), "Tallenna &animaatio...");
    EXPECT_EQ(saveItemEnabled(window), c.enabled) << c.settings << " frames " << c.frames;
    // The window goes before its images are removed. Without the removal, the last case, with no
    // frames, would find the three of the case before it.
    windows_.clear();
    fs::remove_all(workspace_.cwd() / "kuvat");
  }
}

TEST_F(SaveLoopTest, TheMacroPresentationIgnoresTheCommandEvenSentDirectly) {
  writeCatalogue({{"RAD", "R", "Tutka", 3}}, "[Asetukset]\nEsitystapa=Makro\nAloitus=RAD\n");
  ZEFAppMain& window = open("RAD");
  // Has to exist before the command is sent, so that a dialog opened by it is counted. Command()
  // goes past the grayed menu item, so this checks the command itself.
  const widgetstest::ModalRecorder modals;
  window.Command(mc::kSaveAnimation, 0);
  settle();
  EXPECT_EQ(modals.count(), 0);
}

TEST_F(SaveLoopTest, TheMenuAsksWhereAndSavesTheLoopShown) {
  // Twelve by eight pixels make 96 per frame. The delay of 500 ms is 50 in a GIF, which counts
  // hundredths of a second; the last frame is held twice as long, 100.
  writeCatalogue({{"RAD", "R", "Tutka", 3, 12, 8, "Viive=500\n"}});
  ZEFAppMain& window = open("RAD");
  ASSERT_TRUE(saveItemEnabled(window));
  std::string offered;
  // Runs while trigger() below is held by the modal dialog. The offered name is read before it is
  // overwritten.
  testsupport::WhenNextModalAppears([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    offered = name->text().toStdString();
    dialog->setDirectory(QString::fromStdString(workspace_.cwd().string()));
    // Typed without an extension; the file read back below is tutkasilmukka.gif, so the save has
    // to add it.
    name->setText("tutkasilmukka");
    QTest::keyClick(name, Qt::Key_Return);
  });
  menuItem(window, mc::kSaveAnimation)->trigger();
  settle();
  EXPECT_EQ(offered, "RAD.gif");
  EXPECT_TRUE(window.isEnabled());

  const testsupport::GiflibFile gif = testsupport::ReadWithGiflib(workspace_.cwd() / "tutkasilmukka.gif");
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_EQ(gif.width, 12);
  EXPECT_EQ(gif.height, 8);
  // In a GIF a loop count of 0 means repeating without end.
  EXPECT_EQ(gif.loopCount, 0);
  ASSERT_EQ(gif.frames.size(), 3u);
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(gif.frames[n].delay, n == 2 ? 100 : 50) << n;
    // Every frame of series 1 is in colour 1 of the catalogue's frames: (20, 40, 60).
    EXPECT_EQ(gif.frames[n].rgb, std::vector<std::uint32_t>(96, 0x14283C)) << n;
  }
}

}  // namespace
