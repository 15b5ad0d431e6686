// The main window's part in fetching: its once-a-second tick drives the fetch cycle, except
// while the user answers one of its dialogs, "&Hae kuvat" (808) fetches at once where the
// mode allows it, and the fetch dialog chooses the products.
#include <QTest>

#include <filesystem>
#include <functional>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/widgets/textbar.h"
#include "platform/core/profile.h"
#include "platform/gui/templatedialog.h"
#include "platform/gui/terminationsignals.h"
#include "testsupport/modaldriver.h"

namespace {

namespace fs = std::filesystem;
using mainwindowtest::MainWindowTest;

class MainWindowFetchTest : public MainWindowTest {
 protected:
  void catalogue(const std::string& mode) {
    fs::create_directories(workspace_.cwd() / "SIIRTO");
    writeCatalogue({{"RAD", "R", "Tutka", 2}},
                   "[Asetukset]\nEsitystapa=" + mode + "\n[Tietoliikenne]\nHakemisto=SIIRTO\nKomento=puuttuva.exe -mhaku.tmk\n");
  }
  // Ten ticks hold one tick whose counter is a multiple of ten.
  static void tickTen(ZEFAppMain& window) {
    for (int i = 0; i < 10; ++i) window.Timer(ZEFAppMain::kFetchTimer);
  }
  std::string fetchList() const {
    return platform::ProfileString("Tietoliikenne", "Param", "(none)", (workspace_.windir() / "ORVIKO.INI").string());
  }
};

// Qt leaves a window under its window-modal dialog enabled; the tick still waits, so no fetch
// falls due and starts while the user answers a dialog (here one that an interval set while
// it is open makes due at once): F9, F2 and the about dialog.
TEST_F(MainWindowFetchTest, NoFetchStartsWhileADialogOfTheWindowIsOpen) {
  catalogue("Interaktiivinen");
  ZEFAppMain& window = open("RAD");
  for (int command : {commandnumber::kProgramSettings, commandnumber::kSelectSeries, commandnumber::kAbout}) {
    FetchState during = FetchState::Fetching;
    testsupport::WhenNextModalAppears([&](QWidget* dialog) {
      EXPECT_TRUE(window.isEnabled());
      window.Fetch().SetInterval(1);
      tickTen(window);
      during = window.Fetch().State();
      // The settings dialog closes only with its Ok; the others are cancelled.
      if (command == commandnumber::kProgramSettings) {
        QTest::keyClick(dialog, Qt::Key_Return);
      } else {
        widgetstest::CloseModal(dialog);
      }
    });
    window.Command(command, 0);
    EXPECT_EQ(during, FetchState::Waiting) << command;
    EXPECT_EQ(fetchList(), "(none)") << command;
  }
  window.Timer(ZEFAppMain::kFetchTimer);
  EXPECT_EQ(window.Fetch().State(), FetchState::Fetching);
  EXPECT_EQ(fetchList(), "A:99:0 B:99:0 ^:99:0 R:05:0");
}

TEST_F(MainWindowFetchTest, FetchNowWritesTheFetchListWhereTheModeAllowsIt) {
  catalogue("Rajoitettu");
  {
    ZEFAppMain& restricted = open("RAD");
    restricted.Command(commandnumber::kFetchNow, 0);
    EXPECT_EQ(fetchList(), "(none)");
    EXPECT_EQ(restricted.Fetch().State(), FetchState::Idle);
    windows_.clear();
  }
  catalogue("Interaktiivinen");
  ZEFAppMain& window = open("RAD");
  window.Command(commandnumber::kFetchNow, 0);
  EXPECT_EQ(fetchList(), "A:99:0 B:99:0 ^:99:0 R:05:0");
  EXPECT_EQ(window.Fetch().State(), FetchState::Fetching);
}

// Peruuta cancels the fetch, and so does a dialog ended unanswered (as a termination signal
// ends it, on its way to closing the program).
TEST_F(MainWindowFetchTest, TheFetchDialogChoosesTheProductsOrCancelsTheFetch) {
  fs::create_directories(workspace_.cwd() / "SIIRTO");
  writeCatalogue({{"SAT", "S", "Satelliitti", 2}, {"RAD", "R", "Tutka", 2}},
                 "[Asetukset]\nEsitystapa=Interaktiivinen\n[Tietoliikenne]\nHakemisto=SIIRTO\n"
                 "Komento=puuttuva.exe\nKysySarjat=1\n");
  ZEFAppMain& window = open("RAD");
  FetchCycle& cycle = window.Fetch();
  const std::function<void(QWidget*)> cancels[] = {
      [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
      [](QWidget*) { platform::DismissModalDialogs(); }};
  for (const auto& cancel : cancels) {
    testsupport::WhenNextModalAppears(cancel);
    cycle.FetchNow();
    EXPECT_EQ(cycle.State(), FetchState::Fetching);
    EXPECT_EQ(fetchList(), "(none)");
    cycle.Tick(false);
    EXPECT_EQ(cycle.State(), FetchState::Idle);
  }

  testsupport::WhenNextModalAppears([](QWidget* shown) {
    auto* dialog = qobject_cast<platform::TemplateDialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    dialog->ListSetSel(561, true, 0);
    dialog->CheckDlgButton(562, platform::BST_CHECKED);
    dialog->button(800)->click();
  });
  cycle.FetchNow();
  EXPECT_EQ(fetchList(), "A:99:0 B:99:0 ^:99:0 S:05:0 _:99:0");
}

// The caption line holds the fetch's text while it runs and what it brought for a while after,
// while the frames play on underneath; then the caption of the frame shown comes back. The
// fetch here is the real web fetcher with no sources, which ends at once; what it "brought" is
// an image put into the download directory as it starts, filed by the first pass after its end.
TEST_F(MainWindowFetchTest, TheCaptionLineSaysThatAFetchRunsAndThenWhatItBrought) {
  const mainwindowtest::SeriesSpec radar{"RAD", "R", "Tutka", 3, 8, 6, "Auto=1\nViive=100\n"};
  writeCatalogue({radar}, "[Asetukset]\nEsitystapa=Interaktiivinen\n[Tietoliikenne]\nHakemisto=SIIRTO\nKomento=verkkohaku\n");
  testsupport::writeFile(workspace_.windir() / "VERKKO.INI", "[Asetukset]\nEsiasetukset=0\n");
  const fs::path arrived = addFrame(radar, 3, 1);
  const fs::path waiting = workspace_.root() / arrived.filename();
  fs::rename(arrived, waiting);
  fs::create_directories(workspace_.cwd() / "SIIRTO");
  ZEFAppMain& window = open("RAD");
  ZEF_Text_Bar& caption = *window.TextBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Animator()->PlaybackDirection() != 0; }, 3000));

  window.Command(commandnumber::kFetchNow, 0);
  fs::rename(waiting, workspace_.cwd() / "SIIRTO" / arrived.filename());
  EXPECT_EQ(caption.ShownText(), QString::fromUtf8("Haetaan kuvia\u2026"));
  const std::string frameCaption = caption.Text();
  ASSERT_TRUE(QTest::qWaitFor([&] { return caption.Text() != frameCaption; }, 3000));
  EXPECT_EQ(caption.ShownText(), QString::fromUtf8("Haetaan kuvia\u2026"));

  const QString brought = QString::fromUtf8("Uusia kuvia: Tutka (1)");
  ASSERT_TRUE(QTest::qWaitFor([&] { return caption.ShownText() == brought; }, 30000)) << caption.ShownText().toStdString();
  EXPECT_TRUE(fs::exists(workspace_.cwd() / "kuvat" / "R" / arrived.filename()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return *caption.Notice() == '\0'; }, ZEFAppMain::kFetchResultMs + 2000));
  EXPECT_EQ(caption.ShownText(), QString::fromUtf8(caption.Text()));
  EXPECT_NE(std::string(caption.Text()), "");
}

// The unattended presentation shows no notices, and none of a fetch either.
TEST_F(MainWindowFetchTest, TheMacroPresentationShowsNoFetchStatus) {
  catalogue("Makro");
  ZEFAppMain& window = open("RAD");
  window.ShowFetchStatus("Haetaan kuvia\u2026", true);
  EXPECT_STREQ(window.TextBar()->Notice(), "");
}

}  // namespace
