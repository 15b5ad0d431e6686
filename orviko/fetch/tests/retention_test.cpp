// Retention: by count, by age, the cap of 500, the text files beside the images, the target of
// a filing, and directories that are not the package's to clean.
#include "orviko/fetch/retention.h"

#include <unistd.h>

#include <atomic>
#include <thread>

#include "orviko/fetch/tests/fetchtest.h"

namespace {

namespace fs = std::filesystem;
using fetchtest::FetchTest;
using fetchtest::Series;
using fetchtest::testNow;

class RetentionTest : public FetchTest {
 protected:
  // Image i of a directory: ten-minute steps from 1 December 1995 at noon on, dated so.
  static std::string imageName(char letter, int i) {
    const int minutes = 12 * 60 + 10 * i;
    char name[32];
    std::snprintf(name, sizeof name, "%c12%02d%02d%d.GIF", letter, 1 + minutes / 1440, minutes / 60 % 24,
                  minutes % 60 / 10);
    return name;
  }
  void addImages(const std::string& directory, int count, bool withTexts = false) const {
    fs::create_directories(store("KUVAT/" + directory));
    for (int i = 0; i < count; ++i) {
      const std::string name = imageName(directory[0], i);
      const fs::path path = store("KUVAT/" + directory + "/" + name);
      testsupport::writeFile(path, "kuva");
      configtest::setFileTime(path, testsupport::LocalTime(1995, 12, 1, 12) + 600 * i);
      if (withTexts) testsupport::writeFile(store("KUVAT/" + directory + "/" + name.substr(0, 8) + ".TXT"), "teksti");
    }
  }
  std::vector<std::string> images(const std::string& directory) const { return namesIn(store("KUVAT/" + directory)); }
  void retain(const char* target = nullptr) const { ApplyRetention(keepingCycle()->Store(), target); }
};

TEST_F(RetentionTest, ByCountTheNewestAreKeptWithTheirTexts) {
  writeStore({{"RAD", "R", "Tutka"}}, "", "[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=3\n");
  addImages("R", 5, true);
  retain();
  EXPECT_EQ(images("R"), (std::vector<std::string>{"R1201122.GIF", "R1201122.TXT", "R1201123.GIF", "R1201123.TXT",
                                                   "R1201124.GIF", "R1201124.TXT"}));
}

// A text goes with its image in whatever case the directory spells it; a text whose image
// stays, stays.
TEST_F(RetentionTest, TextsGoWithTheirImagesInAnyCase) {
  writeStore({{"RAD", "R", "Tutka"}}, "", "[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=1\n");
  addImages("R", 4);
  for (const char* text : {"R1201120.TXT", "r1201121.txt", "R1201122.Txt", "R1201123.TXT"})
    testsupport::writeFile(store(std::string("KUVAT/R/") + text), "teksti");
  retain();
  EXPECT_EQ(images("R"), (std::vector<std::string>{"R1201123.GIF", "R1201123.TXT"}));
}

// By age, with the default of two days: an image whose time code reads as 1970 has no date
// to age by.
TEST_F(RetentionTest, ByAgeImagesWithoutARealDateStay) {
  writeStore({{"RAD", "R", "Tutka"}});
  addImages("R", 3);
  testsupport::writeFile(store("KUVAT/R/R0001120.GIF"), "1970");
  configtest::setFileTime(store("KUVAT/R/R0001120.GIF"), testsupport::LocalTime(1995, 12, 1, 12));
  testNow = testsupport::LocalTime(1995, 12, 3, 12, 10);  // image 1 is exactly two days old
  retain();
  EXPECT_EQ(images("R"), (std::vector<std::string>{"R0001120.GIF", imageName('R', 2)}));
}

// A directory of 600 images keeps the newest 500, whatever its rule; all of them are listed,
// not a first 512 in the file system's order.
TEST_F(RetentionTest, NoDirectoryKeepsMoreThan500) {
  writeStore({{"RAD", "R", "Tutka"}, {"SAT", "S", "Satelliitti"}}, "", "[Hakemisto.R]\nSäilytä=0\n[Hakemisto.S]\nSäilytystapa=Lukumäärä\nSäilytä=900\n");
  addImages("R", 600);
  addImages("S", 520);
  retain();
  const std::vector<std::string> kept = images("R");
  ASSERT_EQ(kept.size(), 500u);
  EXPECT_EQ(kept.front(), imageName('R', 100));
  EXPECT_EQ(images("S").size(), 500u);
}

TEST_F(RetentionTest, ATargetLimitsThePassToTheSeriesOfItsLetter) {
  writeStore({{"RAD", "R", "Tutka"}, {"SAT", "S", "Satelliitti"}}, "",
             "[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=1\n[Hakemisto.S]\nSäilytystapa=Lukumäärä\nSäilytä=1\n");
  addImages("R", 3);
  addImages("S", 3);
  retain("./KUVAT/S");
  EXPECT_EQ(images("R").size(), 3u);
  EXPECT_EQ(images("S"), std::vector<std::string>{imageName('S', 2)});
}

// Directories found on disk in the other case (an installation copied from a system that
// ignores case) are cleaned as their series': a letter's directory, as the filing's target
// and without one, and the images' base.
TEST_F(RetentionTest, DirectoriesInTheOtherCaseAreCleanedAsTheirSeries) {
  writeStore({{"RAD", "R", "Tutka"}}, "", "[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=1\n");
  const std::vector<std::string> newest{imageName('r', 2)};
  addImages("r", 3);
  retain("./KUVAT/r");
  EXPECT_EQ(images("r"), newest);
  addImages("r", 3);
  retain();
  EXPECT_EQ(images("r"), newest);
  addImages("r", 3);
  fs::rename(store("KUVAT"), store("kuvat"));
  retain();
  EXPECT_EQ(namesIn(store("kuvat/r")), newest);
}

// Retention deletes nothing when switched off, in a copy that does not keep the store, or
// where a setting is damaged.
TEST_F(RetentionTest, NothingIsDeletedWhenRetentionIsOffOrItsValueDamaged) {
  writeStore({{"RAD", "R", "Tutka"}}, "", "[Asetukset]\nPoistaVanhat=0\n[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=1\n");
  addImages("R", 3);
  retain();
  EXPECT_EQ(images("R").size(), 3u);

  writeStore({{"RAD", "R", "Tutka"}}, "", "[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=1\n");
  FetchCycle other(host_, fetchtest::testClock);
  other.Initialise(false, false);
  ApplyRetention(other.Store(), nullptr);
  EXPECT_EQ(images("R").size(), 3u);

  writeStore({{"RAD", "R", "Tutka"}}, "", "[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=-1\n");
  retain();
  EXPECT_EQ(images("R").size(), 3u);
}

// A series directory from the service that is absolute or climbs out of the images' base is
// never cleaned.
TEST_F(RetentionTest, OnlyDirectoriesBelowTheBaseAreCleaned) {
  const fs::path outside = workspace_.root() / "R";
  fs::create_directories(outside);
  testsupport::writeFile(outside / "R1201120.GIF", "ei saa poistaa");
  configtest::setFileTime(outside / "R1201120.GIF", testsupport::LocalTime(1995, 12, 1, 12));
  writeStore({{"ULOS", "../../R", "Ulos"}, {"JUURI", (workspace_.root() / "R").string(), "Juuri"}}, "",
             "[Hakemisto.../../R]\nSäilytystapa=Lukumäärä\nSäilytä=1\n");
  testNow = testsupport::LocalTime(1996, 1, 1);
  retain();
  EXPECT_TRUE(fs::exists(outside / "R1201120.GIF"));
}

// A letter directory that is a link, or a link on the way to a deeper series directory, is
// not cleaned through, as the filing files nothing through it; the images' base may be a link.
TEST_F(RetentionTest, NoLinkBelowTheBaseIsCleanedThrough) {
  writeStore({{"RAD", "R", "Tutka"}, {"SAT", "S/ALA", "Satelliitti"}, {"TEMP", "T", "Lämpö"}});
  const fs::path outside = workspace_.root() / "muualla";
  fs::create_directories(outside);
  addImages("R", 3);
  addImages("S/ALA", 3);
  addImages("T", 3);
  for (const char* letter : {"R", "S"}) {
    fs::rename(store("KUVAT/") / letter, outside / letter);
    fs::create_directory_symlink(outside / letter, store("KUVAT/") / letter);
  }
  testNow = testsupport::LocalTime(1996, 1, 1);  // every image is older than the two days kept
  retain();
  EXPECT_EQ(namesIn(outside / "R").size(), 3u);
  EXPECT_EQ(namesIn(outside / "S" / "ALA").size(), 3u);
  EXPECT_TRUE(images("T").empty());

  fs::rename(store("KUVAT"), workspace_.root() / "varasto");
  fs::create_directory_symlink(workspace_.root() / "varasto", store("KUVAT"));
  addImages("T", 3);
  retain();
  EXPECT_TRUE(images("T").empty());
}

// The swap run: while passes run, another thread swaps the real series directories (a letter's,
// and one on the way to a deeper series directory) for links to directories of old images outside
// the store and back, as fast as it can. Each round puts fresh old images into the real ones, so
// that every pass deletes while the swaps go on. The passes delete inside the store only.
TEST_F(RetentionTest, ALinkSwappedInDuringAPassDeletesNothingOutside) {
  writeStore({{"RAD", "R", "Tutka"}, {"SAT", "S/ALA", "Satelliitti"}}, "",
             "[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=5\n[Hakemisto.S/ALA]\nSäilytystapa=Lukumäärä\nSäilytä=5\n");
  const fs::path outside = workspace_.root() / "muualla";
  for (const char* directory : {"R", "S/ALA"}) {
    addImages(directory, 1000, true);
    fs::create_directories(outside / directory);
    for (const auto& entry : fs::directory_iterator(store("KUVAT/") / directory))
      fs::copy_file(entry.path(), outside / directory / entry.path().filename());
  }
  const std::size_t outsideFiles = 2 * 2000;
  const auto countOutside = [&] {
    return namesIn(outside / "R").size() + namesIn(outside / "S/ALA").size();
  };
  ASSERT_EQ(countOutside(), outsideFiles);
  testNow = testsupport::LocalTime(1996, 1, 1);

  constexpr int kRounds = 25;
  constexpr int kPassesPerRound = 8;
  long swaps = 0;
  for (int round = 0; round < kRounds; ++round) {
    addImages("R", 200, true);
    addImages("S/ALA", 200, true);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      const char* const letters[] = {"R", "S"};
      for (int i = 0; !stop; ++i) {
        const fs::path real = store("KUVAT/") / letters[i % 2];
        const fs::path aside = real.string() + ".oikea";
        if (::rename(real.c_str(), aside.c_str()) != 0) continue;
        ::symlink((outside / letters[i % 2]).c_str(), real.c_str());
        ::unlink(real.c_str());
        ::rename(aside.c_str(), real.c_str());
        ++swaps;
      }
    });
    for (int pass = 0; pass < kPassesPerRound; ++pass) retain();
    stop = true;
    swapper.join();
    ASSERT_EQ(countOutside(), outsideFiles) << "round " << round;
  }
  // Without the swaps the real directories keep their newest five, with their texts.
  retain();
  EXPECT_EQ(images("R").size(), 10u);
  EXPECT_EQ(namesIn(store("KUVAT/S/ALA")).size(), 10u);
  RecordProperty("passes", kRounds * kPassesPerRound);
  RecordProperty("swaps", static_cast<int>(swaps));
}

}  // namespace
