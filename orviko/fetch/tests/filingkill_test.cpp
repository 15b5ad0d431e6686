// Nothing that arrives is lost: a filing pass killed at any point leaves every arrived file
// either still in the download directory, whole, or whole where it belongs, never neither and
// never half of one; and a pass killed while it installs products leaves the catalogue whole.
// The download directory lies on another file system where one is at hand (/dev/shm), so that
// the moves are copies, which have more points to be killed at.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "orviko/fetch/tests/fetchtest.h"
#include "orviko/model/tests/cataloguecheck.h"
#include "testsupport/killedrun.h"

namespace {

namespace fs = std::filesystem;
using fetchtest::FetchTest;

struct Arrival {
  std::string name;      // in the download directory
  std::string bytes;     // as it arrived
  fs::path target;       // where it belongs
  std::string contents;  // what it holds there
};

std::string randomBytes(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

class FilingKillTest : public FetchTest {
 protected:
  void SetUp() override {
    char pattern[] = "/dev/shm/pilvikko-siirto-XXXXXX";
    if (mkdtemp(pattern)) {
      struct stat shm {}, work {};
      ::stat(pattern, &shm);
      ::stat(workspace_.cwd().c_str(), &work);
      if (shm.st_dev != work.st_dev) downloadDir_ = pattern;
      else fs::remove(pattern);
    }
    if (downloadDir_.empty()) downloadDir_ = download();
    writeStore({{"RAD", "R", "Tutka"}, {"SAT", "S", "Satelliitti"}}, "Hakemisto=" + downloadDir_.string() + "\n",
               "[Asetukset]\nPoistaVanhat=0\n");
  }
  void TearDown() override {
    if (downloadDir_ != download()) fs::remove_all(downloadDir_);
  }

  // A batch of arrivals, half directly named and half wrapped, some large.
  void deliverBatch(int batch) {
    const char* kinds[] = {"KZ_KUVA", "KZ_TEKSTI", "KZ_LUETTELO", "KZ_ASENNUS", "KZ_TAUSTA"};
    for (int i = 0; i < 8; ++i) {
      const std::size_t size = i % 4 == 0 ? 200000 + random_() % 300000 : 1 + random_() % 20000;
      const std::string content = randomBytes(random_, size);
      char stem[16];
      std::snprintf(stem, sizeof stem, "%c%02d%02d%02d%d", i % 3 ? 'S' : 'R', 1 + batch / 28, 1 + batch % 28, i, i % 6);
      Arrival arrival;
      if (i % 2 == 0) {
        arrival = {std::string(stem) + ".GIF", content, store(std::string("KUVAT/") + stem[0] + "/" + stem + ".GIF"), content};
      } else {
        const std::string kind = kinds[(i / 2) % 5];
        const std::string newName = kind == "KZ_TEKSTI" ? std::string(stem) + ".TXT" : std::string(stem) + ".DAT";
        const std::string base = kind == "KZ_LUETTELO"  ? "LUETTELO/"
                                 : kind == "KZ_ASENNUS" ? "PAIVITYS/"
                                 : kind == "KZ_TAUSTA"  ? std::string("TAUSTAT/") + stem[0] + "/"
                                                        : std::string("KUVAT/") + stem[0] + "/";
        arrival = {kind + "." + newName, wrapped(kind, newName, content), store(base + newName), content};
      }
      testsupport::writeFile(downloadDir_ / arrival.name, arrival.bytes);
      arrivals_.push_back(arrival);
    }
  }

  // Starts the filing pass and kills it after `delay`; whether it ended by itself first.
  static bool fileUntilKilled(std::chrono::microseconds delay) {
    return testsupport::RunUntilKilled(FILING_VICTIM, delay).has_value();
  }

  // Every arrival is whole in the download directory or whole at its target.
  void expectNothingLostOrHalf(const std::string& when) {
    for (const Arrival& arrival : arrivals_) {
      const fs::path pending = downloadDir_ / arrival.name;
      const bool waiting = fs::exists(pending);
      const bool filed = fs::exists(arrival.target);
      if (waiting) {
        EXPECT_TRUE(testsupport::readFile(pending) == arrival.bytes) << when << ": " << arrival.name << " changed";
      }
      if (filed) {
        EXPECT_TRUE(testsupport::readFile(arrival.target) == arrival.contents) << when << ": " << arrival.target << " half";
      }
      EXPECT_TRUE(waiting || filed) << when << ": " << arrival.name << " lost";
    }
  }

  static std::chrono::microseconds wholePass() { return testsupport::TimeWholeRun(FILING_VICTIM, std::chrono::seconds(30)); }

  // The products of 31 letters, each a wrapped product file in the download directory.
  static std::vector<std::pair<std::string, char>> products() {
    std::vector<std::pair<std::string, char>> all;
    for (const char letter : std::string("CDEFGHIJKLMNOPQTUVWXYZ012345678")) all.emplace_back(std::string("TUOTE") + letter, letter);
    return all;
  }
  void deliverProducts() {
    for (const auto& [id, letter] : products()) {
      const std::string dir(1, letter);
      testsupport::writeFile(downloadDir_ / id, wrapped("KZ_TUOTE", id + ".INI",
                                                        "[Tuote]\nTuote=" + id + "\n[Osiot]\n1=Sarja." + id + "\n2=Hakemisto." +
                                                            dir + "\n[Sarja." + id + "]\nKuvaus=Tuote " + dir + "\nHakemisto=" + dir +
                                                            "\n[Hakemisto." + dir + "]\nSäilytä=3\n"));
    }
  }
  // Whole, with the series that were there before and every product whose arrival is gone;
  // the start series, once set, is a listed one.
  void expectCatalogueWhole(const std::string& when) {
    std::vector<std::string> mustList{"RAD", "SAT", "USER1", "USER2"};
    for (const auto& product : products())
      if (!fs::exists(downloadDir_ / product.first)) mustList.push_back(product.first);
    const std::vector<std::string> faults = cataloguetest::CatalogueFaults(configPath().string(), mustList);
    EXPECT_TRUE(faults.empty()) << when << ": " << testing::PrintToString(faults);
    const std::string start = value("Asetukset", "Aloitus");
    const std::vector<std::string> ids = cataloguetest::ListedIds(configPath().string());
    EXPECT_TRUE(start.empty() || std::find(ids.begin(), ids.end(), start) != ids.end()) << when << ": " << start;
  }

  fs::path downloadDir_;
  std::vector<Arrival> arrivals_;
  std::mt19937 random_{20261225};
};

// Each kill meets a fresh batch, and lands between the start of the pass (measured as the run
// of a program that finds nothing to file) and its end (measured on a batch of the same size).
TEST_F(FilingKillTest, AKilledPassLosesNothingAndLeavesNothingHalf) {
  const std::chrono::microseconds startUp = wholePass();
  deliverBatch(0);
  const std::chrono::microseconds whole = wholePass();
  expectNothingLostOrHalf("after a whole pass");
  std::uniform_int_distribution<long> delay(startUp.count() * 9 / 10, whole.count() * 11 / 10);
  int interrupted = 0;
  for (int attempt = 1; attempt <= 50; ++attempt) {
    deliverBatch(attempt);
    if (!fileUntilKilled(std::chrono::microseconds(delay(random_)))) ++interrupted;
    expectNothingLostOrHalf("kill " + std::to_string(attempt));
  }
  wholePass();
  expectNothingLostOrHalf("at the end");
  for (const Arrival& arrival : arrivals_) EXPECT_TRUE(fs::exists(arrival.target)) << arrival.name;
  EXPECT_TRUE(namesIn(downloadDir_).empty());
  RecordProperty("passes_killed", interrupted);
}

// 31 products arrive and the pass that installs them is killed at a random moment, over and
// over, each time on the same catalogue of two service series and two own ones (one sharing a
// service series' directory).
TEST_F(FilingKillTest, AKilledInstallationLeavesTheCatalogueWhole) {
  const auto freshCatalogue = [&] {
    writeStore({{"RAD", "R", "Tutka"}, {"SAT", "S", "Satelliitti"}, {"USER1", "USER1", "Oma"}, {"USER2", "R", "Oma tutka"}},
               "Hakemisto=" + downloadDir_.string() + "\n", "[Asetukset]\nPoistaVanhat=0\n");
    for (const auto& entry : fs::directory_iterator(downloadDir_)) fs::remove(entry.path());
    deliverProducts();
  };
  const std::chrono::microseconds startUp = wholePass();
  freshCatalogue();
  const std::chrono::microseconds whole = wholePass();
  expectCatalogueWhole("after a whole pass");
  EXPECT_EQ(cataloguetest::ListedIds(configPath().string()).size(), 4u + products().size());
  EXPECT_EQ(value("Asetukset", "Aloitus"), "TUOTE0");  // the first in the order of the names
  std::uniform_int_distribution<long> delay(startUp.count(), whole.count());
  int interrupted = 0;
  constexpr int kRuns = 100;
  for (int run = 1; run <= kRuns; ++run) {
    freshCatalogue();
    if (!fileUntilKilled(std::chrono::microseconds(delay(random_)))) ++interrupted;
    expectCatalogueWhole("kill " + std::to_string(run));
    if (HasFailure()) break;
  }
  wholePass();
  expectCatalogueWhole("at the end");
  EXPECT_EQ(cataloguetest::ListedIds(configPath().string()).size(), 4u + products().size());
  RecordProperty("passes_killed", interrupted);
}

}  // namespace
