// Fetching from the web end to end: the real main window with Komento=verkkohaku fetches
// through the real verkkohaku from the local test map service. The first fetch brings the
// catalogue, the product catalogue lists the web products and orders one, the next fetch
// brings its frames with their texts and its map, filed into the series, which reloads; a
// fetch with nothing new asks the service only for its capabilities, conditionally.
#include <QListWidget>
#include <QTest>

#include <filesystem>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/model/commandnumbers.h"
#include "platform/core/profile.h"
#include "platform/core/timestamp.h"
#include "testsupport/mapservice.h"
#include "testsupport/modaldriver.h"

namespace {

namespace fs = std::filesystem;
using mainwindowtest::MainWindowTest;
using mainwindowtest::SeriesSpec;

constexpr int kProductList = 581, kOrder = 809, kSeriesList = 501, kOk = 800;
// Generous: a fetch takes a second or two, filing follows within ten, the reload within five more.
constexpr int kFetchWaitMs = 60000;
constexpr int kStep = 300;

class WebFetchEndToEndTest : public MainWindowTest {
 protected:
  void SetUp() override {
    for (const char* directory : {"SIIRTO", "kuvat", "taustat", "edustat", "luettelo", "paivitys"})
      fs::create_directories(workspace_.cwd() / directory);
    for (int i = 0; i < 2; ++i) addFrame(kRadar, i, 1);
    service_ = std::make_unique<testsupport::TestMapService>(workspace_.root(), testsupport::MapServiceOptions{now_, 0, {}, {}});
    ASSERT_TRUE(service_->Started()) << service_->Output();
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                           "[Asetukset]\nEsitystapa=Interaktiivinen\nPoistaVanhat=0\n"
                           "[Tietoliikenne]\nKomento=verkkohaku\nHakemisto=SIIRTO\n"
                           "[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\nLuettelot=luettelo\nPäivitykset=paivitys\n"
                           "Lkm=1\nSarja1=RAD\n[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\n");
    const std::string product = "Palvelu=" + service_->Url() + "\nProjektio=EPSG:3067\nAlue=0,0,640000,480000\n"
                                "Koko=64x48\nLähdeviite=Testipalvelu\n";
    testsupport::writeFile(workspace_.windir() / "VERKKO.INI",
                           "[Asetukset]\nEsiasetukset=0\n\n[Tuote.F]\nKuvaus=Tutka: Testi\nTaso=tutka\nTaustaTaso=kartta\n" +
                               product + "\n[Tuote.W]\nKuvaus=Sade: Testi\nTaso=lista\n" + product);
  }

  const SeriesSpec kRadar{"RAD", "R", "Tutka", 0};

  fs::path stored(const std::string& relative) const { return workspace_.cwd() / relative; }
  std::string value(const std::string& section, const std::string& key) const {
    return platform::ProfileString(section, key, "", (workspace_.windir() / "ORVIKO.INI").string());
  }
  std::string result(const char* key) const {
    return platform::ProfileString("Tulos", key, "", stored("VERKKOHAKU.TIL").string());
  }
  void fetchNow(ZEFAppMain& window) {
    window.Command(commandnumber::kFetchNow, 0);
    ASSERT_EQ(window.Fetch().State(), FetchState::Fetching);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Fetch().State() == FetchState::Idle; }, kFetchWaitMs));
  }
  static std::vector<std::string> lines(platform::TemplateDialog& dialog, int list) {
    std::vector<std::string> all;
    for (int i = 0; i < dialog.ListGetCount(list); ++i) all.push_back(dialog.ListGetText(list, i));
    return all;
  }
  // Chooses the line that starts with `start` in a dialog's list, as the user's click.
  static void choose(platform::TemplateDialog& dialog, int list, const std::string& start) {
    const std::vector<std::string> all = lines(dialog, list);
    const auto found = std::find_if(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(start); });
    ASSERT_NE(found, all.end()) << start;
    dialog.listBox(list)->setCurrentRow(static_cast<int>(found - all.begin()));
    QTest::qWait(50);
  }

  const std::time_t now_{std::time(nullptr)};
  const std::time_t newest_{(now_ - kStep) / kStep * kStep};
  std::unique_ptr<testsupport::TestMapService> service_;
};

TEST_F(WebFetchEndToEndTest, TheCatalogueOrderingAndFramesComeFromTheWeb) {
  ZEFAppMain& window = open("RAD");
  fetchNow(window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(stored("luettelo/F.TXT")) && fs::exists(stored("luettelo/W")); }, kFetchWaitMs))
      << testsupport::readFile(stored("VERKKOHAKU.LOG"));
  EXPECT_EQ(result("Tila"), "0");

  // The product catalogue (F3) offers both web products; "Tilaa" orders the radar.
  testsupport::WhenNextModalAppears([&](QWidget* shown) {
    auto* dialog = qobject_cast<platform::TemplateDialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(lines(*dialog, kProductList), (std::vector<std::string>{"F - Tutka: Testi", "R + Tutka", "W - Sade: Testi"}));
    choose(*dialog, kProductList, "F ");
    dialog->button(kOrder)->click();
    EXPECT_EQ(dialog->ListGetText(kProductList, 0), "F + Tutka: Testi");
    dialog->button(kOk)->click();
  });
  window.Command(commandnumber::kProductCatalogue, 0);
  ASSERT_EQ(value("Sarjat", "Lkm"), "2");
  EXPECT_EQ(value("Sarja.VERKKOF", "Pohja"), "FKARTTA.PNG");
  EXPECT_EQ(value("Hakemisto.F", "Hae"), "12");

  // The new series is shown (it has no images yet), and the next fetch fills it.
  testsupport::WhenNextModalAppears([&](QWidget* shown) {
    auto* dialog = qobject_cast<platform::TemplateDialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    choose(*dialog, kSeriesList, "Tutka: Testi");
    dialog->button(kOk)->click();
  });
  window.Command(commandnumber::kSelectSeries, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownSeries(window) == "VERKKOF" && !window.Animator()->IsBusy(); }, 10000));
  service_->ForgetRequests();
  fetchNow(window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Animator()->Series() && window.Animator()->Series()->Count() == 12; },
                              kFetchWaitMs))
      << testsupport::readFile(stored("VERKKOHAKU.LOG"));
  EXPECT_EQ(value("Hakemisto.F", "ViimeinenTiedosto"), platform::FormatTimeStamp(newest_ + 2));
  EXPECT_TRUE(fs::exists(stored("taustat/F/FKARTTA.PNG")));
  int frames = 0, texts = 0;
  for (const auto& entry : fs::directory_iterator(stored("kuvat/F"))) (entry.path().extension() == ".TXT" ? texts : frames)++;
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(texts, 12);
  const std::string caption = window.Animator()->Series()->Text(32767).Text();
  EXPECT_NE(caption.find(" klo "), std::string::npos) << caption;
  EXPECT_NE(caption.find(", lähde: Testipalvelu\n\nTutka: Testi\n"), std::string::npos) << caption;

  // Nothing new: one conditional capabilities request, and no picture asked for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_empty(stored("SIIRTO")); }, kFetchWaitMs));
  service_->ForgetRequests();
  fetchNow(window);
  EXPECT_EQ(result("Tila"), "0");
  EXPECT_EQ(result("Kuvia"), "0");
  const std::vector<testsupport::MapServiceRequest> requests = service_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].IsCapabilities());
  EXPECT_EQ(requests[0].status, 304);
  EXPECT_EQ(window.Animator()->Series()->Count(), 12);
}

}  // namespace
