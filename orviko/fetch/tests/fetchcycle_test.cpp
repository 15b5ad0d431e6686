// The fetch cycle: its schedule, the fetch list it writes for the modem program, the real
// modem program started and watched until it has ended, and the pace of the filing and
// retention passes.
#include <QTest>

#include "orviko/fetch/tests/fetchtest.h"
#include "platform/comm/tests/ptypair.h"
#include "platform/core/wintypes.h"
#include "testsupport/childprocess.h"

namespace {

namespace fs = std::filesystem;
using fetchtest::FetchTest;
using fetchtest::testNow;
using Status = fetchtest::RecordingHost::Status;

const fetchtest::Series kRadar{"RAD", "R", "Tutka"};

class FetchCycleTest : public FetchTest {
 protected:
  // The real modem program on a pseudo-terminal, running `macro` from the working directory.
  std::string modemCommand(const std::string& macro) {
    testsupport::writeFile(workspace_.windir() / "TELVARI.INI",
                           "[Config]\nPort=" + pty_.slavePath() + "\nMacroDelay=0\nHakemisto=SIIRTO\n");
    testsupport::writeFile(workspace_.cwd() / "case.tmk", macro);
    return "Komento=telvari.exe -mcase.tmk\n";
  }
  // Ticks as the main window's timer does, the clock a second on each time.
  static void tick(FetchCycle& cycle, int times = 1, bool busy = false) {
    for (int i = 0; i < times; ++i) {
      ++testNow;
      cycle.Tick(busy);
    }
  }
  // Ticks until the fetch has ended, keeping the windows alive.
  static bool tickUntilEnded(FetchCycle& cycle) {
    return QTest::qWaitFor([&] {
      tick(cycle);
      return cycle.State() != FetchState::Fetching;
    }, 30000);
  }
  // The fetch list as ORVIKO.INI holds it, with its final space (which a reader of the value
  // does not see).
  std::string fetchList() const {
    const std::string text = config();
    const std::size_t start = text.find("\nParam=");
    if (start == std::string::npos) return "(none)";
    const std::size_t end = text.find('\n', start + 1);
    return text.substr(start + 7, end - start - 7);
  }

  // Ticks on until the first filing pass after the end of the fetch has run.
  static void tickPastFiling(FetchCycle& cycle) { tick(cycle, 20); }

  testsupport::PtyPair pty_;
};

TEST_F(FetchCycleTest, AFetchStartsOnceTheIntervalHasPassed) {
  writeStore({kRadar}, "Edellinen=" + std::to_string(testNow - 1799) + "\n");
  {
    auto cycle = keepingCycle();
    cycle->SetInterval(30);
    EXPECT_EQ(cycle->State(), FetchState::Waiting);
    cycle->Tick(false);
    EXPECT_EQ(cycle->State(), FetchState::Waiting);
    EXPECT_EQ(value("Tietoliikenne", "Edellinen"), std::to_string(testNow - 1799));
  }
  writeStore({kRadar}, "Edellinen=" + std::to_string(testNow - 1801) + "\n");
  auto cycle = keepingCycle();
  cycle->SetInterval(30);
  cycle->Tick(false);
  EXPECT_EQ(cycle->State(), FetchState::Fetching);
  EXPECT_EQ(cycle->LastFetchTime(), testNow);
  EXPECT_EQ(value("Tietoliikenne", "Edellinen"), std::to_string(testNow));
  // Without a command nothing was started, and the next tick ends the fetch.
  EXPECT_FALSE(cycle->WatchingModem());
  tick(*cycle);
  EXPECT_EQ(cycle->State(), FetchState::Waiting);
}

// Own series are the user's, and a directory whose name starts with no letter or digit names
// no product; the fixed letters come first with their count of 99.
TEST_F(FetchCycleTest, TheFetchListNamesTheServiceSeriesWithTheirCountsAndNewestFiles) {
  writeStore({{"SAT", "S", "Satelliitti"}, kRadar, {"USER1", "U1", "Oma"}, {"RIKKI", "../x", "Rikki"}},
             "Komento=puuttuva.exe -mhaku.tmk\n",
             "[Hakemisto.S]\nHae=12\nViimeinenTiedosto=19951203142000\n[Hakemisto.A]\nHae=3\n");
  EXPECT_EQ(ServiceSeriesLetters(), "SR");
  auto cycle = keepingCycle();
  cycle->FetchNow();
  EXPECT_EQ(fetchList(), "A:99:0 B:99:0 ^:99:0 S:12:19951203142000 R:05:0 ");
  // The program could not be started: no task to watch, and the next tick ends the fetch.
  EXPECT_EQ(cycle->State(), FetchState::Fetching);
  EXPECT_FALSE(cycle->WatchingModem());
  tick(*cycle);
  EXPECT_EQ(cycle->State(), FetchState::Idle);
}

TEST_F(FetchCycleTest, FetchingOnRequestRunsTheModemProgramMinimisedUntilItEnds) {
  writeStore({kRadar}, modemCommand("WAIT 10\nQUIT\n") + "Edellinen=12345\n");
  auto cycle = keepingCycle();
  cycle->SetInterval(0);
  cycle->FetchNow();
  EXPECT_EQ(cycle->State(), FetchState::Fetching);
  ASSERT_TRUE(cycle->WatchingModem());
  EXPECT_EQ(fetchList(), "A:99:0 B:99:0 ^:99:0 R:05:0 ");
  EXPECT_EQ(value("Tietoliikenne", "Edellinen"), std::to_string(testNow));

  const std::vector<testsupport::StartedProcess> started = testsupport::StartedProcesses();
  const auto modem = std::find_if(started.begin(), started.end(), [](const auto& c) { return c.name == "telvari"; });
  ASSERT_NE(modem, started.end());
  EXPECT_NE(modem->environment.find(std::string("PILVIKKO_SHOW=") + std::to_string(SW_MINIMIZE) + '\0'),
            std::string::npos);
  // A second request while the fetch runs changes nothing.
  cycle->FetchNow();
  EXPECT_EQ(value("Tietoliikenne", "Edellinen"), std::to_string(testNow));

  ASSERT_TRUE(tickUntilEnded(*cycle));
  EXPECT_EQ(cycle->State(), FetchState::Idle);
  EXPECT_FALSE(cycle->WatchingModem());
  EXPECT_EQ(fetchList(), "");
  for (const auto& child : testsupport::StartedProcesses()) EXPECT_NE(child.pid, modem->pid) << "left unreaped in state " << child.state;
}

// With Odota set, what is in the download directory waits for the modem program to end.
TEST_F(FetchCycleTest, WithOdotaNothingIsFiledWhileTheModemProgramRuns) {
  writeStore({kRadar}, modemCommand("WAIT 20\nQUIT\n") + "Odota=1\n");
  arrive("R5121430.GIF", "GIF89a", testsupport::LocalTime(1995, 12, 5, 14, 30));
  auto cycle = keepingCycle();
  cycle->FetchNow();
  ASSERT_TRUE(cycle->WatchingModem());
  int ticksWhileRunning = 0;
  // The tick that finds the modem program ended may file at once.
  for (tick(*cycle); cycle->State() == FetchState::Fetching; tick(*cycle)) {
    ++ticksWhileRunning;
    EXPECT_TRUE(fs::exists(download() / "R5121430.GIF"));
    QTest::qWait(10);
  }
  EXPECT_GT(ticksWhileRunning, 20);  // two passes' worth at least
  tick(*cycle, 10);
  EXPECT_TRUE(fs::exists(store("KUVAT/R/R5121430.GIF")));
}

TEST_F(FetchCycleTest, TheFirstPassesComeWithTheThirdTickAndNotWhileBusy) {
  writeStore({kRadar});
  arrive("R5121430.GIF", "GIF89a", testsupport::LocalTime(1995, 12, 5, 14, 30));
  {
    auto cycle = keepingCycle();
    tick(*cycle, 2);
    EXPECT_TRUE(fs::exists(download() / "R5121430.GIF"));
    tick(*cycle);
    EXPECT_TRUE(fs::exists(store("KUVAT/R/R5121430.GIF")));
  }
  arrive("R5121440.GIF", "GIF89a", testsupport::LocalTime(1995, 12, 5, 14, 40));
  auto cycle = keepingCycle();
  tick(*cycle, 3, true);
  tick(*cycle, 9);
  EXPECT_TRUE(fs::exists(download() / "R5121440.GIF"));
  tick(*cycle);
  EXPECT_TRUE(fs::exists(store("KUVAT/R/R5121440.GIF")));
}

TEST_F(FetchCycleTest, OnlyTheCopyThatFetchesEmptiesTheFetchListAtTheEnd) {
  writeStore({kRadar}, "Param=A:99:0 \n");
  {
    FetchCycle other(host_, fetchtest::testClock);
    other.Initialise(false, false);
    other.FetchNow();
    other.Tick(false);
    EXPECT_EQ(other.State(), FetchState::Idle);
  }
  EXPECT_EQ(fetchList(), "A:99:0 ");
  keepingCycle().reset();
  EXPECT_EQ(fetchList(), "");
}

// A negative interval (a damaged or imported setting) would start a fetch at every tick.
TEST_F(FetchCycleTest, ANegativeIntervalMeansOnRequestOnly) {
  writeStore({kRadar}, "Komento=puuttuva.exe\n");
  auto cycle = keepingCycle();
  cycle->SetInterval(-5);
  EXPECT_EQ(cycle->Interval(), 0);
  EXPECT_EQ(cycle->State(), FetchState::Idle);
  tick(*cycle);
  EXPECT_EQ(value("Tietoliikenne", "Edellinen"), "");
}

// Files filed while the fetch is open count as what it brought, images only, per product.
TEST_F(FetchCycleTest, AFetchSaysThatItRunsAndOnceFiledWhatItBrought) {
  writeStore({kRadar, {"SAT", "S", "Satelliitti"}}, modemCommand("WAIT 10\nQUIT\n"));
  auto cycle = keepingCycle();
  cycle->FetchNow();
  ASSERT_TRUE(cycle->WatchingModem());
  EXPECT_EQ(host_.statuses, (std::vector<Status>{{"Haetaan kuvia\u2026", true}}));
  for (const char* name : {"R5121430.GIF", "R5121430.TXT", "S5121430.GIF", "R5121440.GIF"})
    arrive(name, "GIF89a", testsupport::LocalTime(1995, 12, 5, 14, 30));
  ASSERT_TRUE(tickUntilEnded(*cycle));
  tickPastFiling(*cycle);
  ASSERT_EQ(host_.statuses.size(), 2u);
  EXPECT_EQ(host_.statuses[1], (Status{"Uusia kuvia: Tutka (2), Satelliitti (1)", false}));

  cycle->FetchNow();
  ASSERT_TRUE(tickUntilEnded(*cycle));
  tickPastFiling(*cycle);
  ASSERT_EQ(host_.statuses.size(), 4u);
  EXPECT_EQ(host_.statuses[3], (Status{"Ei uusia kuvia", false}));
  EXPECT_EQ(shown_.Count(), 0);  // the modem program leaves no result file to tell of
}

// The real web fetcher with a source that cannot be reached. Its failure is told after "&Hae
// kuvat" only; an automatic fetch's stays in its log, and a result file older than the fetch
// (a modem fetch after a web one) tells nothing.
TEST_F(FetchCycleTest, AFailedFetchTheUserAskedForIsNamedInOneMessage) {
  writeStore({{"VERKKOF", "F", "Tutka: Testi"}}, "Komento=verkkohaku\n");
  testsupport::writeFile(workspace_.windir() / "VERKKO.INI",
                         "[Asetukset]\nEsiasetukset=0\n[Tuote.F]\nKuvaus=Tutka: Testi\nPalvelu=http://127.0.0.1:1/wms\n"
                         "Taso=tutka\nProjektio=EPSG:3067\nAlue=0,0,640000,480000\nKoko=64x48\n");
  auto cycle = keepingCycle();
  cycle->FetchNow();
  ASSERT_TRUE(cycle->WatchingModem());
  ASSERT_TRUE(tickUntilEnded(*cycle));
  EXPECT_EQ(shown_.Count(), 0);  // told with what the fetch brought, once that is filed
  tickPastFiling(*cycle);
  ASSERT_EQ(shown_.Count(), 1);
  const std::string told = shown_.Messages()[0].text;
  EXPECT_EQ(told.rfind("Kuvien haku ep\u00e4onnistui:\nTutka: Testi: ", 0), 0u) << told;
  EXPECT_NE(told.find("127.0.0.1"), std::string::npos) << told;
  EXPECT_EQ(shown_.Messages()[0].helpNumber, 10274);
  EXPECT_EQ(host_.statuses.back(), (Status{"Ei uusia kuvia", false}));

  cycle->SetInterval(1);
  testNow += 120;
  tick(*cycle);
  ASSERT_TRUE(cycle->WatchingModem());
  ASSERT_TRUE(tickUntilEnded(*cycle));
  tickPastFiling(*cycle);
  EXPECT_EQ(platform::ProfileString("Tulos", "Tila", "", (workspace_.cwd() / "VERKKOHAKU.TIL").string()), "2");
  EXPECT_EQ(host_.statuses.size(), 4u);
  EXPECT_EQ(shown_.Count(), 1);

  writeStore({{"VERKKOF", "F", "Tutka: Testi"}}, modemCommand("QUIT\n"));
  testNow = std::time(nullptr) + 3600;
  auto modem = keepingCycle();
  modem->FetchNow();
  ASSERT_TRUE(modem->WatchingModem());
  ASSERT_TRUE(tickUntilEnded(*modem));
  tickPastFiling(*modem);
  EXPECT_EQ(host_.statuses.size(), 6u);
  EXPECT_EQ(shown_.Count(), 1);
}

}  // namespace
