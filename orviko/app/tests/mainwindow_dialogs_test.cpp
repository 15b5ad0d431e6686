// The dialogs the main window runs on its own commands: the speed dialog on the shown series'
// interval (F8), the settings dialog with the mode flags and the fetch interval read after it
// (F9), and the product catalogue with the mode flags (F3).
#include <QAbstractButton>
#include <QLineEdit>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/model/profilefile.h"
#include "testsupport/modaldriver.h"

namespace {

using mainwindowtest::MainWindowTest;

constexpr int kOk = 800, kCancel = 801;

platform::TemplateDialog* asDialog(QWidget* window) { return qobject_cast<platform::TemplateDialog*>(window); }

class MainWindowDialogsTest : public MainWindowTest {
 protected:
  void catalogue(const std::string& settings, const std::string& seriesKeys = "") {
    writeCatalogue({{"RAD", "R", "Tutka", 3, 8, 6, seriesKeys}}, settings);
  }
};

TEST_F(MainWindowDialogsTest, F8EditsTheShownSeriesInterval) {
  catalogue("[Asetukset]\nEsitystapa=Interaktiivinen\n", "Viive=1250\n");
  ZEFAppMain& window = open("RAD");
  std::string shown;
  testsupport::WhenNextModalAppears([&](QWidget* dialog) {
    shown = asDialog(dialog)->GetDlgItemText(569);
    asDialog(dialog)->lineEdit(569)->setText("25");
    asDialog(dialog)->button(kOk)->click();
  });
  press(window, Qt::Key_F8);
  EXPECT_EQ(shown, "12");
  EXPECT_EQ(window.Animator()->Settings().interval, 2500);

  testsupport::WhenNextModalAppears([](QWidget* dialog) {
    asDialog(dialog)->lineEdit(569)->setText("3");
    asDialog(dialog)->button(kCancel)->click();
  });
  press(window, Qt::Key_F8);
  EXPECT_EQ(window.Animator()->Settings().interval, 2500);
  EXPECT_EQ(ProfileFile().GetInt("Sarja.RAD", "Viive", 0), 1250);  // the series section is left alone
}

TEST_F(MainWindowDialogsTest, F9ChangesTheSettingsAndTheWindowTakesTheNewFetchInterval) {
  // The last fetch lies ahead, so that the new interval starts none while the test runs.
  catalogue("[Asetukset]\nEsitystapa=Interaktiivinen\n[Tietoliikenne]\nKomento=telvari.exe -mhae.tmk\n"
            "Edellinen=2000000000\n");
  ZEFAppMain& window = open("RAD");
  ASSERT_TRUE(window.Flags().InteractiveFetch);
  testsupport::WhenNextModalAppears([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QString("Asetukset"));
    asDialog(dialog)->button(551)->click();
    asDialog(dialog)->lineEdit(553)->setText("45");
    asDialog(dialog)->button(kOk)->click();
  });
  press(window, Qt::Key_F9);
  EXPECT_EQ(ProfileFile().GetInt("Tietoliikenne", "Hakuväli", -1), 45);
  EXPECT_EQ(window.Fetch().Interval(), 45);
}

TEST_F(MainWindowDialogsTest, TheDialogsGetTheWindowsModeFlags) {
  struct Case {
    const char* settings;
    bool interactive;
    bool local;
  };
  const Case cases[] = {
      {"[Asetukset]\nEsitystapa=Interaktiivinen\n", true, true},
      {"[Asetukset]\nEsitystapa=Interaktiivinen\nVainNäyttö=1\n", true, false},
      {"[Asetukset]\nEsitystapa=Rajoitettu\n", false, false},
  };
  for (const Case& c : cases) {
    catalogue(c.settings);
    ZEFAppMain& window = open("RAD");
    bool imagesGroup = !c.interactive, retention = !c.local;
    testsupport::WhenNextModalAppears([&](QWidget* dialog) {
      imagesGroup = asDialog(dialog)->IsDlgItemEnabled(541);
      dialog->close();
    });
    press(window, Qt::Key_F9);
    testsupport::WhenNextModalAppears([&](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QString("Tuoteluettelo"));
      retention = asDialog(dialog)->IsDlgItemEnabled(582);  // the ordered radar is selected
      dialog->close();
    });
    press(window, Qt::Key_F3);
    EXPECT_EQ(imagesGroup, c.interactive) << c.settings;
    EXPECT_EQ(retention, c.local) << c.settings;
    EXPECT_TRUE(testsupport::VisibleWindowsOf<QDialog>().empty());
    windows_.clear();
  }
}

}  // namespace
