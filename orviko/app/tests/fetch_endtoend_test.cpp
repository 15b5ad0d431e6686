// Fetching end to end: the real main window fetches through the real modem program with the
// installation's fetch macro, which dials the real service simulator on a pseudo-terminal;
// what arrives is filed, the shown series reloads, and the next fetch asks only for newer
// files. The service sends a file of each of the eight wrapped kinds too. A second running
// copy shows what the first one fetched and files nothing itself.
#include <QTest>

#include <filesystem>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/model/tests/bmpfixture.h"
#include "platform/core/profile.h"
#include "testsupport/childprocess.h"
#include "testsupport/localtime.h"
#include "testsupport/modaldriver.h"

namespace {

namespace fs = std::filesystem;
using mainwindowtest::December3;
using mainwindowtest::MainWindowTest;
using mainwindowtest::SeriesSpec;
using std::chrono::seconds;

// Used twice and has to agree: writeIni puts it in the settings the login macro answers from, and
// startSimulator gives it to the service.
constexpr const char* kPassword = "Sala1nen";
constexpr int kProductList = 561;
constexpr int kUpdatePackages = 562;
// Generous: a fetch takes seconds, filing follows within ten, the reload within five more.
constexpr int kFetchWaitMs = 60000;

// Tests start the built programs by full path, so the search path plays no part.
std::string program(const char* name) { return std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/" + name; }

// Each test gets its own workspace with a running service. SetUp leaves ORVIKO.INI alone: a test
// calls writeIni with its own transfer settings before it opens a window or starts a copy.
class FetchEndToEndTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The names must match the directories writeIni enters in ORVIKO.INI, and SIIRTO also the one
    // in TELVARI.INI, because the modem program stores files there and the main program files them
    // from there.
    for (const char* directory : {"SIIRTO", "kuvat", "taustat", "edustat", "luettelo", "paivitys"})
      fs::create_directories(workspace_.cwd() / directory);
    for (const char* macro : {"haku.tmk", "login.tmk", "logout.wsm"})
      fs::copy_file(fs::path(PILVIKKO_MACRO_DIR) / macro, workspace_.cwd() / macro);
    // Port is the path of the link the simulator creates, so the modem program opens the
    // pseudo-terminal as if it were a serial device.
    testsupport::writeFile(workspace_.windir() / "TELVARI.INI",
                           "[Config]\nPort=" + modem().string() + "\nMacroDelay=0\nHakemisto=" +
                               (workspace_.cwd() / "SIIRTO").string() +
                               "\n[AutoLogin]\nNumber=0201234567\nInit=Z\nDialMethod=DT\n");
    // These two frames are the starting count of 2 that both tests check before anything arrives.
    for (int i = 0; i < 2; ++i) addFrame(kRadar, i, 1);
    addProducts();
    // Comes last, when the products are in place. A fatal failure in it also keeps the test body
    // from running.
    startSimulator();
  }

  // Has to agree with [Sarja.RAD] in writeIni: directory R, description Tutka.
  const SeriesSpec kRadar{"RAD", "R", "Tutka", 0};

  fs::path products() const { return workspace_.root() / "products"; }
  fs::path modem() const { return workspace_.root() / "modem"; }
  fs::path stored(const std::string& relative) const { return workspace_.cwd() / relative; }

  // `transfer` lands inside [Tietoliikenne] and [Sarjat] follows it directly, so it must consist
  // of whole lines ending in a newline. R starts with a last-file stamp of 12:10, while S has no
  // [Hakemisto.S] section and is therefore asked for from 0.
  void writeIni(const std::string& transfer) const {
    testsupport::writeFile(
        workspace_.windir() / "ORVIKO.INI",
        "[Asetukset]\nEsitystapa=Interaktiivinen\nPoistaVanhat=0\n"
        "[Tietoliikenne]\nKomento=telvari.exe -mhaku.tmk\nHakemisto=SIIRTO\nKäyttäjä=kalle\nSalasana=" +
            std::string(kPassword) + "\n" + transfer +
            "[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\nLuettelot=luettelo\nPäivitykset=paivitys\n"
            "Lkm=2\nSarja1=RAD\nSarja2=SAT\n[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\n"
            "[Sarja.SAT]\nKuvaus=Satelliitti\nHakemisto=S\n[Hakemisto.R]\nViimeinenTiedosto=19951203121002\n");
  }

  void product(const std::string& relative, const std::string& bytes, std::time_t time) const {
    const fs::path path = products() / relative;
    fs::create_directories(path.parent_path());
    testsupport::writeFile(path, bytes);
    // Set after the write, which would otherwise leave the current time. The stamps recorded later
    // come from these times: a file of 12:30 ends up as 19951203123002.
    platform::SetFileModificationTime(path.string(), time);
  }
  static std::string frame(BYTE colour) {
    return testbmp::BmpFile(8, 6, FrameColours(), [colour](int, int) { return colour; });
  }

  // The radar's two newer frames and one it holds already, and a file of each wrapped kind.
  void addProducts() const {
    // 11:50 lies before the 12:10 stamp of R, so the service must not send this one; the next two
    // are later and must come.
    product("R1203115.BMP", frame(3), December3(11, 50));
    product("R1203122.BMP", frame(1), December3(12, 20));
    product("R1203123.BMP", frame(1), December3(12, 30));
    product("KZ_KUVA/S1203120.BMP", frame(2), December3(12, 0));
    product("KZ_TEKSTI/S1203120.TXT", "Pilvistä.\r\n", December3(12, 0));
    product("KZ_TAUSTA/SKARTTA.BMP", frame(4), December3(8, 0));
    product("KZ_EDUSTA/SRAJAT.BMP", frame(5), December3(8, 0));
    // Merged into ORVIKO.INI section by section, as [Osiot] lists them. Hae=7 shows in the next
    // fetch list, where S:05 becomes S:07.
    product("KZ_INI/ASETUS.INI", "[Osiot]\r\n1=Hakemisto.S\r\n[Hakemisto.S]\r\nHae=7\r\n", December3(8, 1));
    // Adds a third series with the new directory K, so Lkm goes from 2 to 3 and the next list
    // gains K:05:0.
    product("KZ_TUOTE/SISA.INI",
            "[Tuote]\r\nTuote=SISA\r\n[Osiot]\r\n1=Sarja.SISA\r\n[Sarja.SISA]\r\nKuvaus=Tutka: Sisämaa\r\nHakemisto=K\r\n",
            December3(8, 2));
    product("KZ_LUETTELO/K", "[Tuote]\r\nTuote=SISA\r\n", December3(8, 3));
    product("KZ_LUETTELO/K.TXT", "Sisämaan tutka.\r\n", December3(8, 3));
    product("KZ_ASENNUS/PAKETTI.ARC", "paketti", December3(8, 4));
  }

  void startSimulator() {
    simulator_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{program("servicesim"), "--link", modem().string(), "--products", products().string(),
                                 "--user", "kalle", "--password", kPassword, "--log", simulatorLog().string(),
                                 "--guard-ms", "200", "--retransmit-ms", "1500"},
        (workspace_.root() / "simulator.out").string());
    ASSERT_TRUE(simulator_->started());
    // The link appears only once the simulator has its terminal ready; a fetch begun earlier would
    // find no port.
    ASSERT_TRUE(QTest::qWaitFor([this] { return fs::exists(modem()); }, 10000));
  }
  fs::path simulatorLog() const { return workspace_.root() / "simulator.log"; }
  // Read afresh at each call, because the simulator goes on writing while the test waits.
  std::string events() const { return testsupport::readFile(simulatorLog()); }
  // The simulator's log from the `n`-th fetch list on (n counts from 1).
  std::string eventsOfFetch(int n) const {
    const std::string log = events();
    std::size_t at = 0;
    // The first search starts at 0 and later ones just past the previous hit. For n = 2 the result
    // begins at the second list and runs to the end of the log; with fewer lists it is empty.
    for (int i = 0; i < n && at != std::string::npos; ++i) at = log.find("fetch list:", i == 0 ? 0 : at + 1);
    return at == std::string::npos ? std::string() : log.substr(at);
  }
  int fetchesSeen() const {
    int count = 0;
    const std::string log = events();
    for (std::size_t at = log.find("fetch list:"); at != std::string::npos; at = log.find("fetch list:", at + 1)) ++count;
    return count;
  }
  // Reads the file itself, not the window's state. A missing key and an empty one both give an
  // empty string.
  std::string value(const std::string& section, const std::string& key) const {
    return platform::ProfileString(section, key, "", (workspace_.windir() / "ORVIKO.INI").string());
  }

  // The fetch dialog, answered with every product and the update packages.
  static void chooseEverything() {
    // Must be called before the command that opens the dialog, since that command does not return
    // until the dialog closes. It answers one dialog, so each fetch needs its own call.
    testsupport::WhenNextModalAppears([](QWidget* window) {
      auto* dialog = qobject_cast<platform::TemplateDialog*>(window);
      ASSERT_NE(dialog, nullptr);
      // Index -1 selects every line of the list.
      dialog->ListSetSel(kProductList, true, -1);
      dialog->CheckDlgButton(kUpdatePackages, platform::BST_CHECKED);
      dialog->button(800)->click();
    });
  }

  std::unique_ptr<testsupport::ChildProcess> simulator_;
};

TEST_F(FetchEndToEndTest, HaeKuvatBringsNewImagesIntoTheShownSeries) {
  writeIni("KysySarjat=1\n");
  ZEFAppMain& window = open("RAD");
  ASSERT_EQ(window.Animator()->Series()->Count(), 2);
  chooseEverything();
  window.Command(commandnumber::kFetchNow, 0);
  ASSERT_EQ(window.Fetch().State(), FetchState::Fetching);
  const auto started = testsupport::StartedProcesses();
  // The process is listed as telvari although Komento says telvari.exe.
  const auto modemProgram =
      std::find_if(started.begin(), started.end(), [](const auto& process) { return process.name == "telvari"; });
  ASSERT_NE(modemProgram, started.end());
  EXPECT_NE(modemProgram->environment.find("PILVIKKO_SHOW=6"), std::string::npos);  // SW_MINIMIZE

  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Fetch().State() == FetchState::Idle; }, kFetchWaitMs)) << events();
  // R carries the stamp from ORVIKO.INI; S, with nothing received, carries 0.
  EXPECT_NE(events().find("fetch list: A:99:0 B:99:0 ^:99:0 R:05:19951203121002 S:05:0 _:99:0"), std::string::npos)
      << events();
  // Idle ends only the transfer. Filing and reloading follow on timers, so the count is waited for
  // separately: 2 held plus 12:20 and 12:30 make 4.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Animator()->Series()->Count() == 4; }, kFetchWaitMs));
  EXPECT_EQ(value("Hakemisto.R", "ViimeinenTiedosto"), "19951203123002");
  EXPECT_EQ(events().find("send: R1203115.BMP"), std::string::npos);  // held already

  // Every wrapped kind where it belongs.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::is_empty(stored("SIIRTO")); }, kFetchWaitMs));
  // Compared inside EXPECT_TRUE so that a mismatch does not print the bitmap's bytes.
  EXPECT_TRUE(testsupport::readFile(stored("kuvat/S/S1203120.BMP")) == frame(2));
  EXPECT_EQ(testsupport::readFile(stored("kuvat/S/S1203120.TXT")), "Pilvistä.\r\n");
  EXPECT_TRUE(fs::exists(stored("taustat/S/SKARTTA.BMP")));
  EXPECT_TRUE(fs::exists(stored("edustat/S/SRAJAT.BMP")));
  EXPECT_EQ(testsupport::readFile(stored("luettelo/K.TXT")), "Sisämaan tutka.\r\n");
  EXPECT_EQ(testsupport::readFile(stored("paivitys/PAKETTI.ARC")), "paketti");
  EXPECT_EQ(value("Hakemisto.S", "Hae"), "7");
  EXPECT_EQ(value("Sarja.SISA", "Kuvaus"), "Tutka: Sisämaa");
  EXPECT_EQ(value("Sarjat", "Lkm"), "3");
  // The newest of the settings, product and list files, 8:01 to 8:03, gives the stamp.
  EXPECT_EQ(value("Hakemisto.^", "ViimeinenTiedosto"), "19951203080302");
  EXPECT_EQ(value("Hakemisto._", "ViimeinenTiedosto"), "19951203080402");
  EXPECT_EQ(value("Tietoliikenne", "Param"), "");

  // The next fetch sends what the first one received; the service has nothing newer.
  chooseEverything();
  window.Command(commandnumber::kFetchNow, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Fetch().State() == FetchState::Idle; }, kFetchWaitMs)) << events();
  const std::string second = eventsOfFetch(2);
  EXPECT_NE(second.find("fetch list: A:99:0 B:99:0 ^:99:19951203080302 K:05:0 R:05:19951203123002 S:07:19951203120002 "
                        "_:99:19951203080402"),
            std::string::npos)
      << second;
  // Means something only because the check above has shown that the second list exists; an empty
  // text would pass too.
  EXPECT_EQ(second.find("send:"), std::string::npos) << second;
  EXPECT_EQ(window.Animator()->Series()->Count(), 4);
}

// With Hakuväli 1 and no fetch so far, the copy that keeps the store fetches by itself at its
// first tick. A second copy started after it shows what arrives and neither fetches nor files.
TEST_F(FetchEndToEndTest, TheFirstCopyFetchesByItselfAndASecondCopyShowsWhatArrives) {
  writeIni("Hakuväli=1\nEdellinen=0\n");
  testsupport::ChildProcess firstCopy({program("orviko"), "RAD"}, (workspace_.root() / "orviko.out").string());
  ASSERT_TRUE(firstCopy.started());
  // The socket carries the process number. Waiting for it ensures that the first copy has joined
  // the rendezvous before the second window asks who was first.
  const fs::path socket = fs::path(getenv("XDG_RUNTIME_DIR")) / "pilvikko" / ("ZEFAppMain." + std::to_string(firstCopy.pid()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(socket); }, 15000));

  ZEFAppMain& second = open("RAD");
  EXPECT_FALSE(second.FirstInstance());
  EXPECT_FALSE(second.AutoFetch());
  EXPECT_FALSE(second.FetchTimerRunning());
  ASSERT_EQ(second.Animator()->Series()->Count(), 2);
  // This window does not fetch, so the count can reach 4 only through what the first copy filed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.Animator()->Series()->Count() == 4; }, kFetchWaitMs))
      << events() << testsupport::readFile(workspace_.root() / "orviko.out");
  EXPECT_EQ(fetchesSeen(), 1);
  EXPECT_EQ(value("Hakemisto.R", "ViimeinenTiedosto"), "19951203123002");
  EXPECT_TRUE(fs::exists(stored("kuvat/R/R1203123.BMP")));
  EXPECT_EQ(second.Fetch().State(), FetchState::Idle);
}

}  // namespace
