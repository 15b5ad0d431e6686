// Nothing half-written in the download directory: verkkohaku killed at random points of a fetch
// leaves there only files that are whole, byte for byte what a whole fetch writes, and no
// private file of its own. The service answers each picture after a short wait, so that the
// kills meet transfers, checks and writes in every stage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "testsupport/killedrun.h"
#include "testsupport/mapservice.h"
#include "testsupport/workspace.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;

class FetchKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(download());
    service_ = std::make_unique<testsupport::TestMapService>(
        workspace_.root(), testsupport::MapServiceOptions{static_cast<double>(std::time(nullptr)), 10, {}, {}});
    ASSERT_TRUE(service_->Started()) << service_->Output();
    testsupport::writeFile(workspace_.windir() / "VERKKO.INI",
                           "[Asetukset]\nEsiasetukset=0\n[Tuote.F]\nKuvaus=Tutka\nPalvelu=" + service_->Url() +
                               "\nTaso=tutka\nTaustaTaso=kartta\nProjektio=EPSG:3067\nAlue=0,0,320000,240000\nKoko=200x150\n"
                               "[Tuote.G]\nKuvaus=Sade\nPalvelu=" + service_->Url() +
                               "\nTaso=lista\nProjektio=EPSG:3067\nAlue=0,0,320000,240000\nKoko=200x150\n");
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                           "[Tietoliikenne]\nParam=^:99:0 F:12:0 G:12:0 \nHakemisto=SIIRTO\n[Sarjat]\nTaustat=TAUSTAT\nLuettelot=LUETTELO\n");
  }

  fs::path download() const { return workspace_.cwd() / "SIIRTO"; }

  std::map<std::string, std::string> delivered() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(download()))
      files[entry.path().filename().string()] = testsupport::readFile(entry.path());
    return files;
  }
  void emptyDownload() const {
    for (const auto& entry : fs::directory_iterator(download())) fs::remove(entry.path());
  }

  static std::string program() { return std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/verkkohaku"; }
  // Runs a fetch and kills it after `delay`; how long it took when it ended by itself first.
  static std::optional<microseconds> fetchUntilKilled(microseconds delay) { return testsupport::RunUntilKilled(program(), delay); }
  static microseconds wholeFetch() { return testsupport::TimeWholeRun(program()); }

  testsupport::ScopedWorkspace workspace_;
  std::unique_ptr<testsupport::TestMapService> service_;
  std::mt19937 random_{20270105};
};

TEST_F(FetchKillTest, AKilledFetchLeavesOnlyWholeFiles) {
  wholeFetch();  // the service draws its pictures once
  emptyDownload();
  microseconds whole = wholeFetch();
  const std::map<std::string, std::string> reference = delivered();
  ASSERT_EQ(reference.size(), 2u * 12 + 2u * 12 + 1 + 4) << "frames and texts of both, the map, the catalogue";
  // The kills fall anywhere in a whole fetch. Its length follows the machine's load: a fetch that
  // ends before its kill is the new measure, so that the kills keep meeting running fetches.
  constexpr int kKills = 30;
  int killed = 0;
  for (int attempt = 1; killed < kKills && attempt <= 3 * kKills; ++attempt) {
    emptyDownload();
    std::uniform_int_distribution<long> delay(whole.count() / 20, whole.count());
    if (const std::optional<microseconds> took = fetchUntilKilled(microseconds(delay(random_))))
      whole = std::min(whole, *took);
    else
      ++killed;
    for (const auto& [name, bytes] : delivered()) {
      const auto expected = reference.find(name);
      ASSERT_NE(expected, reference.end()) << "kill " << attempt << ": " << name << " is no file of a fetch";
      EXPECT_TRUE(bytes == expected->second) << "kill " << attempt << ": " << name << " is not whole";
    }
  }
  EXPECT_EQ(killed, kKills);
}

}  // namespace
