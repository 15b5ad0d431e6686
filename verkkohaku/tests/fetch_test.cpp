// The real verkkohaku against the local test map service, and against MapServer behind it: what
// a fetch brings into the download directory, what it asks of the service, and what each
// hostile or broken answer leaves (nothing) and says (to the log and the result file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <set>

#include "platform/core/dostime.h"
#include "platform/core/profile.h"
#include "platform/core/timestamp.h"
#include "testsupport/mapservice.h"
#include "testsupport/programrun.h"
#include "testsupport/workspace.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MapServiceRequest;

// In seconds, as it is added to and taken from std::time_t values: five minutes, the PT5M step of
// the service's instants.
constexpr int kStep = 300;

std::string program() { return std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/verkkohaku"; }

// The newest instant the service gives at `now`: five minutes behind, on a five-minute step.
std::time_t newestAt(std::time_t now) { return (now - kStep) / kStep * kStep; }

std::string frameName(char letter, std::time_t instant, const char* extension = "PNG") {
  const std::tm local = platform::BreakDownTimeNoDst(instant);
  char name[32];
  std::snprintf(name, sizeof name, "%c9%02d%02d%02d.%s", letter, local.tm_mday, local.tm_hour, local.tm_min, extension);
  return name;
}

// The form in which the service writes its instants and expects TIME. std::gmtime returns a shared
// buffer, which is read here at once and not kept.
std::string utc(std::time_t instant) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&instant));
  return text;
}

// Each test gets a workspace and a running map service of its own, writes the two INI files, runs
// the program as a separate process and then judges it by the files it left and the requests the
// service recorded. The order of the members matters: newest_ is computed from now_, and service_,
// declared last, is destroyed before the workspace it was started in.
class WebFetchTest : public ::testing::Test {
 protected:
  // The download directory has to exist beforehand, as downloaded() and emptyDownload() iterate
  // over it and throw when it is missing.
  void SetUp() override {
    fs::create_directories(workspace_.cwd() / "SIIRTO");
    start({now_, 0, {}, {}});
  }

  // The old service is ended before the new one is made, so two never share the workspace. A test
  // that calls this itself must do so before product(), which writes the address of the service
  // running at that moment into the sources.
  void start(const testsupport::MapServiceOptions& options) {
    service_.reset();
    service_ = std::make_unique<testsupport::TestMapService>(workspace_.root(), options);
    ASSERT_TRUE(service_->Started()) << service_->Output();
  }

  // A product of the test service; `extra` ("Key=value\n" lines) overrides or adds keys.
  std::string product(char letter, const std::string& layer, const std::string& extra = "") const {
    // A vector and not a map, so that the keys are written in this order: the test of a broken
    // line counts on Alue being the fifth key of its section.
    std::vector<std::pair<std::string, std::string>> keys{
        {"Kuvaus", "Testi " + layer}, {"Palvelu", service_->Url()}, {"Taso", layer},           {"Projektio", "EPSG:3067"},
        {"Alue", "0,0,1000,800"},     {"Koko", "40x32"},            {"Lähdeviite", "Testipalvelu"}};
    // The end is held to the size of the text, so a last line without its newline is still taken,
    // and the step past it ends the loop. The split is at the first equals sign, so a value may
    // contain others. A key already in the list is replaced where it stands, which avoids a
    // duplicate and keeps the line numbers.
    for (std::size_t at = 0; at < extra.size();) {
      const std::size_t end = std::min(extra.find('\n', at), extra.size());
      const std::string line = extra.substr(at, end - at);
      at = end + 1;
      const std::size_t equals = line.find('=');
      const std::string key = line.substr(0, equals);
      const auto found = std::find_if(keys.begin(), keys.end(), [&](const auto& entry) { return entry.first == key; });
      if (found != keys.end()) found->second = line.substr(equals + 1);
      else keys.emplace_back(key, line.substr(equals + 1));
    }
    std::string text = std::string("[Tuote.") + letter + "]\n";
    for (const auto& [key, value] : keys) text += key + "=" + value + "\n";
    return text + "\n";
  }
  void writeSources(const std::string& products) const {
    testsupport::writeFile(workspace_.windir() / "VERKKO.INI",
                           "[Asetukset]\nEsiasetukset=0\nJumiaika=1\nYhteysaika=2\nSiirtoaika=20\n\n" + products);
  }

  // The request is a list of letter:count:stamp entries, where the tests use 0 as the stamp when
  // nothing has been fetched before. The file is written anew each time, but whatever the program
  // itself leaves in the workspace stays from one call to the next, and several tests build on
  // that.
  testsupport::ProgramRun fetch(const std::string& param) const {
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                           "[Tietoliikenne]\nParam=" + param + "\nHakemisto=SIIRTO\n"
                           "[Sarjat]\nKuvat=KUVAT\nTaustat=TAUSTAT\nLuettelot=LUETTELO\n");
    return testsupport::RunProgram({program()}, workspace_.root(), std::chrono::seconds(90));
  }

  fs::path download() const { return workspace_.cwd() / "SIIRTO"; }
  std::set<std::string> downloaded() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(download())) names.insert(entry.path().filename().string());
    return names;
  }
  // Stands in for orviko taking the files away for filing; the program's own files lie outside
  // this directory and are left alone.
  void emptyDownload() const {
    for (const auto& entry : fs::directory_iterator(download())) fs::remove(entry.path());
  }
  // A missing file or key gives an empty string, so a test that expects "0" fails when the program
  // wrote no result at all.
  std::string result(const char* key) const {
    return platform::ProfileString("Tulos", key, "", (workspace_.cwd() / "VERKKOHAKU.TIL").string());
  }
  // The GetMap requests answered (not redirected).
  std::vector<MapServiceRequest> getMaps() const {
    // A redirected request appears in the service's record as well as the one that follows it, and
    // would count a picture twice. Answers with an error status are kept, as the test of the busy
    // service needs them.
    std::vector<MapServiceRequest> maps;
    for (const MapServiceRequest& request : service_->Requests())
      if (request.IsGetMap() && request.status != 301 && request.status != 302) maps.push_back(request);
    return maps;
  }

  testsupport::ScopedWorkspace workspace_;
  // The service's clock stands ten minutes back, so that a test may move it on without giving
  // instants that are still to come.
  const std::time_t now_{std::time(nullptr) - 2 * kStep};
  // Rounded down to a whole step after going back one: with the clock at 3700 it would be 3300,
  // since 3400 holds eleven full steps of 300.
  const std::time_t newest_{newestAt(now_)};
  std::unique_ptr<testsupport::TestMapService> service_;
};

TEST_F(WebFetchTest, AFetchBringsTheNewestFramesWithTheirTextsTheMapAndTheCatalogue) {
  writeSources(product('F', "tutka", "TaustaTaso=kartta\nTaustaLähdeviite=Testikartta"));
  const testsupport::ProgramRun run = fetch("A:99:0 B:99:0 ^:99:0 F:05:0 ");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // Three files for the product as a whole, to which the loop adds a picture and a text for each
  // of the five frames asked for, 13 in all. Comparing the whole set also catches a leftover
  // temporary file.
  std::set<std::string> expected{"F_KARTT.KZ", "F_LUETT.KZ", "F_TIETO.KZ"};
  for (int k = 0; k < 5; ++k) {
    const std::time_t instant = newest_ - k * kStep;
    const std::string name = frameName('F', instant);
    expected.insert({name, name.substr(0, 8) + ".TXT"});
    std::time_t time = 0;
    ASSERT_TRUE(platform::FileModificationTime((download() / name).string(), time)) << name;
    // The picture's file time is set to the instant it shows and not to the moment of the
    // transfer; the stamp of the following fetch is derived from it.
    EXPECT_EQ(time, instant) << name;
    const std::string text = testsupport::readFile(download() / (name.substr(0, 8) + ".TXT"));
    const std::tm local = platform::BreakDownTimeNoDst(instant);
    char when[160];
    // Day and month go without leading zeros but hour and minute with two digits, as in "4.1.2027
    // klo 09.05". This is the start of the text only; the same instant in UTC must follow
    // somewhere after it.
    std::snprintf(when, sizeof when, "%d.%d.%d klo %02d.%02d, lähde: Testipalvelu\n\nTesti tutka\n", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min);
    EXPECT_TRUE(text.starts_with(when)) << text;
    EXPECT_NE(text.find(utc(instant)), std::string::npos) << text;
  }
  EXPECT_EQ(downloaded(), expected);
  // Two neighbouring frames must differ, or one picture saved under every name would pass.
  EXPECT_NE(testsupport::readFile(download() / frameName('F', newest_)),
            testsupport::readFile(download() / frameName('F', newest_ - kStep)));
  // The picture follows the header lines directly as raw bytes. The escape \x89 ends before the P,
  // as P is no hexadecimal digit.
  EXPECT_TRUE(testsupport::readFile(download() / "F_KARTT.KZ").starts_with("KZ_TAUSTA\nverkkohaku\nFKARTTA.PNG\n\x89PNG"));
  const std::string catalogue = testsupport::readFile(download() / "F_LUETT.KZ");
  EXPECT_TRUE(catalogue.starts_with("KZ_LUETTELO\nverkkohaku\nF\n[Tuote]\nTuote=VERKKOF\n")) << catalogue;
  for (const char* line : {"Kuvaus=Testi tutka\n", "Hakemisto=F\n", "Taustat=F\n", "Pohja=FKARTTA.PNG\n", "Väri=1\n", "Viive=",
                           "[Hakemisto.F]\nSäilytystapa=Lukumäärä\nSäilytä=48\nHae=12\n"})
    EXPECT_NE(catalogue.find(line), std::string::npos) << line;
  const std::string information = testsupport::readFile(download() / "F_TIETO.KZ");
  EXPECT_TRUE(information.starts_with("KZ_LUETTELO\nverkkohaku\nF.TXT\nTesti tutka\n")) << information;
  EXPECT_NE(information.find("Lähde: Testipalvelu"), std::string::npos);

  // One capabilities request, compressed; a GetMap per frame and one for the map; never more
  // than two at a time; the program says who it is.
  const std::vector<MapServiceRequest> requests = service_->Requests();
  // One for the capabilities, five frames and one map. It is an ASSERT because the lines below
  // index into the list.
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_TRUE(requests[0].IsCapabilities());
  EXPECT_EQ(requests[0].encoding, "gzip");
  std::set<std::string> times;
  for (const MapServiceRequest& request : requests) {
    EXPECT_LE(request.concurrent, 2);
    EXPECT_TRUE(request.headers.at("user-agent").starts_with("verkkohaku/1.")) << request.headers.at("user-agent");
    // The map comes from the same service, so its request is left out by the layer name and only
    // the frames' instants are gathered.
    if (request.IsGetMap() && request.Param("LAYERS") == "tutka") times.insert(request.Param("TIME"));
  }
  EXPECT_EQ(times, (std::set<std::string>{utc(newest_ - 4 * kStep), utc(newest_ - 3 * kStep), utc(newest_ - 2 * kStep),
                                          utc(newest_ - kStep), utc(newest_)}));
  EXPECT_EQ(result("Tila"), "0");
  EXPECT_EQ(result("Kuvia"), "5");
  EXPECT_EQ(result("Virheitä"), "0");
  // The seven requests of the log line are those counted above, the capabilities and the map
  // included.
  EXPECT_NE(testsupport::readFile(workspace_.cwd() / "VERKKOHAKU.LOG").find("F Testi tutka: 5 uutta kuvaa (7 pyyntöä, "), std::string::npos);
}

// As orviko files what came, the next fetch's stamp is the newest frame's time plus 2 s.
TEST_F(WebFetchTest, TheNextFetchAsksOnlyForWhatIsNewWithOneConditionalRequest) {
  writeSources(product('F', "tutka", "TaustaTaso=kartta"));
  ASSERT_EQ(fetch("^:99:0 F:03:0 ").status, 0);
  const std::string stamp = platform::FormatTimeStamp(newest_ + 2);
  // Frames still waiting to be filed are not asked for again.
  service_->ForgetRequests();
  // The download directory has not been emptied and the stamp is still 0, so only the files lying
  // there can tell the program that these frames have come.
  ASSERT_EQ(fetch("F:03:0 ").status, 0);
  EXPECT_TRUE(getMaps().empty());
  emptyDownload();
  fs::create_directories(workspace_.cwd() / "TAUSTAT/F");
  // The content is no picture, and still the map is not asked for again in the runs below: its
  // being in place is enough.
  testsupport::writeFile(workspace_.cwd() / "TAUSTAT/F/FKARTTA.PNG", "filed");
  fs::create_directories(workspace_.cwd() / "LUETTELO");
  service_->ForgetRequests();

  // The catalogue as filing left it: the same files are not sent again.
  ASSERT_EQ(fetch("^:99:0 F:03:" + stamp + " ").status, 0);
  // Each of the two runs may send a single request, the conditional one for the capabilities,
  // hence two below, both answered with 304. The validators they carry must have outlived the
  // process that received them.
  ASSERT_EQ(fetch("F:03:" + stamp + " ").status, 0);
  std::vector<MapServiceRequest> requests = service_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const MapServiceRequest& request : requests) {
    EXPECT_TRUE(request.IsCapabilities());
    EXPECT_EQ(request.status, 304);
    EXPECT_TRUE(request.headers.count("if-none-match"));
    EXPECT_TRUE(request.headers.count("if-modified-since"));
  }
  // The run with ^ writes the catalogue and the information text again, as LUETTELO was left
  // empty, but no F_KARTT.KZ, because the map already lies under TAUSTAT.
  std::set<std::string> left = downloaded();
  EXPECT_EQ(left, (std::set<std::string>{"F_LUETT.KZ", "F_TIETO.KZ"}));  // the first fetch's were not filed here

  service_->ForgetRequests();
  emptyDownload();
  // Two steps are just what now_ was set back by, so the clock moves up to about the real time and
  // two more instants appear. The capabilities have then changed, so the same conditional request
  // gets 200 and not 304.
  ASSERT_TRUE(service_->MoveClock(2 * kStep));
  ASSERT_EQ(fetch("F:03:" + stamp + " ").status, 0);
  requests = service_->Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].status, 200);
  EXPECT_EQ(getMaps().size(), 2u);
  EXPECT_EQ(downloaded(), (std::set<std::string>{frameName('F', newest_ + kStep), frameName('F', newest_ + kStep).substr(0, 8) + ".TXT",
                                                 frameName('F', newest_ + 2 * kStep),
                                                 frameName('F', newest_ + 2 * kStep).substr(0, 8) + ".TXT"}));
}

// An empty servicePath leaves the product at the service's usual address.
struct FormCase {
  const char* layer;
  const char* version;
  bool ownDocument;  // the layer's own capabilities document
  const char* servicePath;
};

// GoogleTest finds this by the type's namespace and uses it in its messages; without it a case
// would be shown as the bytes of its pointers.
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.layer << " " << c.version; }

class TimeFormFetchTest : public WebFetchTest, public ::testing::WithParamInterface<FormCase> {};

// The service refuses a TIME in any other form than its own: every frame coming shows that the
// form was kept.
TEST_P(TimeFormFetchTest, EveryPublishedFormGivesItsFrames) {
  const FormCase& c = GetParam();
  std::string extra = std::string("Versio=") + c.version + "\n";
  if (c.ownDocument) extra += "Ominaisuudet=" + service_->Url(std::string("/") + c.layer + "/wms") + "\n";
  std::string sources = product('F', c.layer, extra);
  // Only the first occurrence is replaced. That is the Palvelu line, since Ominaisuudet, which
  // also holds the address, is added after the fixed keys.
  if (*c.servicePath) sources.replace(sources.find(service_->Url()), service_->Url().size(), service_->Url(c.servicePath));
  writeSources(sources);
  const testsupport::ProgramRun run = fetch("F:03:0 ");
  EXPECT_EQ(run.status, 0) << run.out;
  // A picture and a text for each of three frames; no map is configured and no catalogue is asked
  // for with ^.
  EXPECT_EQ(downloaded().size(), 6u) << run.out;
  EXPECT_EQ(getMaps().size(), 3u);
  for (const MapServiceRequest& request : getMaps()) {
    EXPECT_EQ(request.Param("VERSION"), c.version);
    // The parameter changed its name between the versions: SRS in 1.1.1, CRS in 1.3.0. STYLES
    // below must be sent even though the products here set no style, so its presence is tested and
    // not its value.
    EXPECT_TRUE(request.params.count(std::string(c.version) == "1.1.1" ? "SRS" : "CRS"));
    EXPECT_TRUE(request.params.count("STYLES"));
  }
}

// A test's name is made of layer and version, since some layers occur with both. The third
// character of the version tells them apart: '3' in 1.3.0, '1' in 1.1.1.
INSTANTIATE_TEST_SUITE_P(Forms, TimeFormFetchTest,
                         ::testing::Values(FormCase{"tutka", "1.3.0", false, ""}, FormCase{"tutka", "1.1.1", true, ""},
                                           FormCase{"tutka_ms", "1.3.0", true, ""}, FormCase{"lista", "1.3.0", false, ""},
                                           FormCase{"lista", "1.1.1", false, ""}, FormCase{"jaksot", "1.3.0", true, ""},
                                           FormCase{"nykyinen", "1.3.0", false, ""}, FormCase{"perinta", "1.3.0", false, ""},
                                           FormCase{"perinta", "1.1.1", false, ""},
                                           FormCase{"siirretty", "1.3.0", false, "/siirretty/wms"}),
                         [](const auto& param) { return std::string(param.param.layer) + "_" + (param.param.version[2] == '3' ? "130" : "111"); });

// Alue is written with the easting or longitude first whatever the CRS. For EPSG:4326 version
// 1.3.0 puts latitude first, so 19.5,59.5,32,70.25 must be sent as 59.5,19.5,70.25,32; version
// 1.1.1 and CRS:84 keep the written order. The numbers go out as they were typed, 32 and not 32.0.
TEST_F(WebFetchTest, AGeographicCrsIsAskedLatitudeFirstInVersion130Only) {
  writeSources(product('F', "tutka", "Projektio=EPSG:4326\nAlue=19.5,59.5,32,70.25\n") +
               product('G', "lista", "Projektio=EPSG:4326\nAlue=19.5,59.5,32,70.25\nVersio=1.1.1\n") +
               product('H', "jaksot", "Projektio=CRS:84\nAlue=19.5,59.5,32,70.25\n"));
  ASSERT_EQ(fetch("F:01:0 G:01:0 H:01:0 ").status, 0);
  // One frame is asked of each product and each has its own layer, so no box overwrites another.
  std::map<std::string, std::string> boxes;
  for (const MapServiceRequest& request : getMaps()) boxes[request.Param("LAYERS")] = request.Param("BBOX");
  EXPECT_EQ(boxes["tutka"], "59.5,19.5,70.25,32");
  EXPECT_EQ(boxes["lista"], "19.5,59.5,32,70.25");
  EXPECT_EQ(boxes["jaksot"], "19.5,59.5,32,70.25");
}

struct HostileCase {
  const char* what;
  const char* layer;
  const char* extra;  // keys, with @ for the service's address
  const char* said;   // in the result file's reason
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }

class HostileAnswerTest : public WebFetchTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileAnswerTest, LeavesNoFileAndSaysWhy) {
  const HostileCase& c = GetParam();
  std::string extra = c.extra;
  // The address is known only once the service runs, so the table holds @ in its place. The search
  // starts again from the beginning each time, which ends only as long as the address has no @
  // itself.
  for (std::size_t at = extra.find('@'); at != std::string::npos; at = extra.find('@')) extra.replace(at, 1, service_->Url(""));
  writeSources(product('F', c.layer, extra));
  const auto started = std::chrono::steady_clock::now();
  const testsupport::ProgramRun run = fetch("F:02:0 ");
  EXPECT_EQ(run.status, 1) << run.out;
  // The streamed message is evaluated only when the check fails, so begin() of an empty set is
  // never dereferenced.
  EXPECT_TRUE(downloaded().empty()) << *downloaded().begin();
  EXPECT_EQ(result("Tila"), "1");
  EXPECT_EQ(result("Tuote1"), "F");
  EXPECT_TRUE(result("Virhe1").starts_with(std::string("Testi ") + c.layer + ": ")) << result("Virhe1");
  EXPECT_NE(result("Virhe1").find(c.said), std::string::npos) << result("Virhe1");
  // Counted from before the program was started, so the stall and the repeated tries after a 429
  // must fit in as well.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  for (const MapServiceRequest& request : getMaps()) {
    // Takes in both suuri and suuri_virta. The chunked one announces no length, so the program has
    // to stop by counting what it receives; the service sees then that its answer was not taken to
    // the end.
    if (std::string(c.layer).starts_with("suuri")) {
      EXPECT_FALSE(request.complete) << "a picture over the bound was read to its end";
      EXPECT_LT(request.bytes, 40'000'000);
    }
  }
}

// In most rows the layer's name selects the answer. Where the layer is the good tutka, it is the
// address that leads astray, and its Palvelu replaces the default one in product().
INSTANTIATE_TEST_SUITE_P(
    Answers, HostileAnswerTest,
    ::testing::Values(
        HostileCase{"exception with 200", "poikkeus", "", "palvelu vastasi: NoApplicableCode: sisäinen virhe"},
        HostileCase{"HTML page", "html", "", "HTML-sivu kuvan sijaan"},
        HostileCase{"wrong content type", "vaaratyyppi", "", "väärä sisältötyyppi text/plain"},
        HostileCase{"cut PNG", "katkaistu", "", "kuva ei aukea"},
        HostileCase{"empty answer", "tyhja", "", "tyhjä vastaus"},
        HostileCase{"picture of another size", "vaarakoko", "", "kuva on 20x16, pyydettiin 40x32"},
        HostileCase{"stall", "jumi", "", "ei vastannut ajoissa"},
        HostileCase{"too large, with its length", "suuri", "", "liian suuri"},
        HostileCase{"too large, chunked", "suuri_virta", "", "liian suuri"},
        HostileCase{"429 every time", "liikaa", "", "HTTP-tilalla 429"},
        HostileCase{"entity bomb", "pommi", "Ominaisuudet=@/pommi/wms\n", "määrittelee entiteettejä"},
        HostileCase{"redirect to a file", "tutka", "Palvelu=@/vaaraohjaus/wms\n", "ohjasi osoitteeseen"},
        HostileCase{"no such layer", "eiole", "", "palvelussa ei ole tasoa eiole"},
        HostileCase{"no such path", "tutka", "Palvelu=@/eiole/wms\n", "HTTP-tilalla 404"},
        HostileCase{"no time dimension", "kartta", "", "ei ole aikaulottuvuutta"}),
    [](const auto& param) {
      std::string name = param.param.what;
      // GoogleTest allows only letters, digits and underscores in a test's name: "cut PNG" becomes
      // cut_PNG. The cast is needed because std::isalnum is undefined for negative char values.
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

TEST_F(WebFetchTest, ABusyServiceIsAskedAgainAfterTheWaitItNames) {
  writeSources(product('F', "ylikuormitus"));
  ASSERT_EQ(fetch("F:02:0 ").status, 0);
  EXPECT_EQ(downloaded().size(), 4u);
  std::map<std::string, std::vector<MapServiceRequest>> byTime;
  // The two frames may be fetched side by side, so the tries are sorted out by instant before
  // their order is looked at.
  for (const MapServiceRequest& request : getMaps()) byTime[request.Param("TIME")].push_back(request);
  ASSERT_EQ(byTime.size(), 2u);
  for (const auto& [time, tries] : byTime) {
    ASSERT_EQ(tries.size(), 3u) << time;
    EXPECT_EQ(tries[0].status, 503);
    EXPECT_EQ(tries[1].status, 503);
    EXPECT_EQ(tries[2].status, 200);
    // Measured from the end of one answer to the start of the next try, so that a slow answer does
    // not pass for waiting.
    EXPECT_GE(tries[1].start - tries[0].end, 0.9);
    EXPECT_GE(tries[2].start - tries[1].end, 0.9);
  }
}

// The service promises its newest instant and one in the middle but never gives them.
TEST_F(WebFetchTest, APromisedInstantNotGivenIsSkippedAndAskedForInAFewFetchesOnly) {
  writeSources(product('F', "aukko"));
  std::map<std::string, int> asked;
  // The stamp stays 0 and the directory is emptied each time, so all 24 instants are wanted in
  // every round. Two are never given, which leaves 22 frames with their texts, 44 files, and the
  // status stays 0: a skipped instant is no error.
  for (int fetchNumber = 0; fetchNumber < 5; ++fetchNumber) {
    service_->ForgetRequests();
    emptyDownload();
    const testsupport::ProgramRun run = fetch("F:24:0 ");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(downloaded().size(), 44u) << fetchNumber;
    for (const MapServiceRequest& request : getMaps())
      if (request.Param("TIME") == utc(newest_) || request.Param("TIME") == utc(newest_ - 11 * kStep)) ++asked[request.Param("TIME")];
  }
  // Three requests for each over five fetches. The count has to survive from one run of the
  // program to the next, outside the emptied download directory.
  EXPECT_EQ(asked, (std::map<std::string, int>{{utc(newest_), 3}, {utc(newest_ - 11 * kStep), 3}}));
  EXPECT_NE(testsupport::readFile(workspace_.cwd() / "VERKKOHAKU.LOG").find("ohitettiin: palvelu vastasi: InvalidDimensionValue"),
            std::string::npos);
}

TEST_F(WebFetchTest, ABrokenLineOfTheSourcesReachesTheResultWithItsLine) {
  writeSources(product('F', "tutka", "Alue=0,0,1000\n") + product('G', "lista"));
  const testsupport::ProgramRun run = fetch("F:02:0 G:02:0 ");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(downloaded().size(), 4u);  // G's frames came
  EXPECT_EQ(result("Virheitä"), "1");
  EXPECT_EQ(result("Tuote1"), "F");
  const std::string path = (workspace_.windir() / "VERKKO.INI").string();
  EXPECT_EQ(result("Virhe1"), "Testi tutka: tiedoston " + path + " rivi 12: Alue=0,0,1000: alue on neljä lukua minx,miny,maxx,maxy (min pienempi kuin max)");
}

TEST_F(WebFetchTest, AtMostTwoRequestsAtATimeGoToOneHost) {
  start({now_, 150, {}, {}});
  writeSources(product('F', "tutka") + product('G', "lista"));
  ASSERT_EQ(fetch("F:04:0 G:04:0 ").status, 0);
  int most = 0;
  for (const MapServiceRequest& request : service_->Requests()) most = std::max(most, request.concurrent);
  // Equality and not an upper bound: the transfers must really run side by side, and the two
  // products together must stay within the limit, as they share one host.
  EXPECT_EQ(most, 2);
}

// A proxy named in the environment carries every request, as libcurl takes it from there.
TEST_F(WebFetchTest, TheProxyComesFromTheEnvironment) {
  // Names under .invalid never resolve, so frames can come only if the proxy, here the test
  // service itself, is asked in the host's place.
  writeSources(product('F', "tutka", "Palvelu=http://kartta.invalid/wms\n"));
  setenv("http_proxy", service_->Url("").c_str(), 1);
  // Either spelling of the exception list could let requests go past the proxy, so both are
  // cleared. The variables are set in the test's own process for the program to inherit, and
  // http_proxy is removed right after the run so that later tests do not go through it.
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  const testsupport::ProgramRun run = fetch("F:02:0 ");
  unsetenv("http_proxy");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(downloaded().size(), 4u);
  for (const MapServiceRequest& request : service_->Requests()) EXPECT_EQ(request.headers.at("host"), "kartta.invalid");
}

// The two products fail in different ways, one at a closed port and one at a name that does not
// resolve, and Virhe1 and Virhe2 follow the order of the products. As soon as one of the two is
// reached, the status falls from 2 to 1.
TEST_F(WebFetchTest, NoSourceReachedIsStatusTwoAndOneOfTwoIsStatusOne) {
  writeSources(product('F', "tutka", "Palvelu=http://127.0.0.1:1/wms\n") + product('G', "tutka", "Palvelu=http://nimi.invalid/wms\n"));
  EXPECT_EQ(fetch("F:02:0 G:02:0 ").status, 2);
  EXPECT_NE(result("Virhe1").find("palvelimeen 127.0.0.1 ei saada yhteyttä"), std::string::npos) << result("Virhe1");
  EXPECT_NE(result("Virhe2").find("nimeä nimi.invalid ei löydy"), std::string::npos) << result("Virhe2");
  writeSources(product('F', "tutka", "Palvelu=http://127.0.0.1:1/wms\n") + product('G', "tutka"));
  EXPECT_EQ(fetch("F:02:0 G:02:0 ").status, 1);
  EXPECT_EQ(result("Virheitä"), "1");
}

// Verification stays on: a service whose certificate no authority of the system's store signed
// (here one made for this test) gives no frame, and the reason names the certificate.
TEST_F(WebFetchTest, AServiceWithACertificateNobodySignedIsRefused) {
  const fs::path pem = workspace_.root() / "palvelu.pem";
  const testsupport::ProgramRun made = testsupport::RunProgram(
      {"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
       "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", pem.string(), "-out", pem.string()},
      workspace_.root(), std::chrono::seconds(60));
  ASSERT_EQ(made.status, 0) << made.out;
  // The service is started again with the certificate before the sources are written, so that
  // product() picks up its new address.
  start({now_, 0, {}, pem});
  writeSources(product('F', "tutka"));
  const testsupport::ProgramRun run = fetch("F:02:0 ");
  EXPECT_NE(run.status, 0) << run.out;
  EXPECT_TRUE(downloaded().empty());
  EXPECT_NE(result("Virhe1").find("palvelimen 127.0.0.1 varmenne ei kelpaa"), std::string::npos) << result("Virhe1");
}

// SetUp() is replaced and the base's is not called, so the service starts only once, with
// MapServer's directory; the download directory must therefore be made here too.
class MapServerFetchTest : public WebFetchTest {
 protected:
  void SetUp() override {
    fs::create_directories(workspace_.cwd() / "SIIRTO");
    start({now_, 0, workspace_.root() / "mapserver", {}});
  }
};

// MapServer's own capabilities and GetMap over twelve time-stamped rasters, in both versions.
TEST_F(MapServerFetchTest, TheWholeFetchRunsAgainstMapServer) {
  // These keys replace the fixture's small test area. It is 200000 by 160000 metres on 100 by 80
  // pixels, 2000 metres to a pixel both ways, so the picture is not stretched.
  const std::string area = "Projektio=EPSG:3067\nAlue=300000,6840000,500000,7000000\nKoko=100x80\nPalvelu=" + service_->Url("/mapserver") + "\n";
  writeSources(product('M', "mstutka", area) + product('N', "mstutka", area + "Versio=1.1.1\n"));
  const testsupport::ProgramRun run = fetch("M:04:0 N:02:0 ");
  ASSERT_EQ(run.status, 0) << run.out << service_->Output();
  std::set<std::string> expected;
  const std::time_t newest = newestAt(now_);
  // Four frames of M and two of N, each with its text, make 12 files; no map or catalogue is among
  // them.
  for (int k = 0; k < 4; ++k) expected.insert({frameName('M', newest - k * kStep), frameName('M', newest - k * kStep).substr(0, 8) + ".TXT"});
  for (int k = 0; k < 2; ++k) expected.insert({frameName('N', newest - k * kStep), frameName('N', newest - k * kStep).substr(0, 8) + ".TXT"});
  EXPECT_EQ(downloaded(), expected) << run.out;
  // Neighbouring instants must give different pictures, which shows that TIME reaches MapServer
  // and picks the raster.
  EXPECT_NE(testsupport::readFile(download() / frameName('M', newest)), testsupport::readFile(download() / frameName('M', newest - kStep)));
  for (const MapServiceRequest& request : getMaps()) EXPECT_EQ(request.contentType, "image/png");
}

}  // namespace
