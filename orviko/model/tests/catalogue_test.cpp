// The series catalogue: lookups, letters, installing products, importing sections and
// deleting series with their images, on ORVIKO.INI files built in each test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "orviko/model/catalogue.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/tests/configfixture.h"

namespace {

namespace fs = std::filesystem;
namespace pn = profilename;
using configtest::ConfigTest;
using testsupport::writeFile;

struct Series {
  std::string id;
  std::string directory;
  std::string description;
};

// ORVIKO.INI with the given series in catalogue order, images below KUVAT.
std::string catalogueFile(const std::vector<Series>& series, const std::string& extra = "") {
  std::string text = "[Sarjat]\nLkm=" + std::to_string(series.size()) + "\n";
  for (std::size_t i = 0; i < series.size(); ++i) {
    text += "Sarja" + std::to_string(i + 1) + "=" + series[i].id + "\n";
  }
  text += "OmaNimi=USER\nKuvat=KUVAT\nTaustat=TAUSTAT\nEdustat=EDUSTAT\n";
  for (const Series& s : series) {
    text += "[Sarja." + s.id + "]\nKuvaus=" + s.description + "\nHakemisto=" + s.directory +
            "\nTaustat=" + s.directory + "\n";
  }
  return text + extra;
}

const std::vector<Series> kServiceAndOwn = {
    {"ALPHA", "A", "Tiedotteet"},
    {"RADAR", "R", "Tutka"},
    {"SAT", "S", "Satelliitti"},
    {"USER1", "USER1", "Oma sarja"},
};

// A product file in the working directory that installs series `id` with directory `dir`.
std::string productFile(const std::string& id, const std::string& dir) {
  return "[Tuote]\nTuote=" + id + "\n[Osiot]\n1=Sarja." + id + "\n2=Hakemisto." + dir +
         "\n[Sarja." + id + "]\nKuvaus=Tuote " + id + "\nHakemisto=" + dir +
         "\n[Hakemisto." + dir + "]\nSäilytä=3\nHae=7\n";
}

class CatalogueTest : public ConfigTest {
 protected:
  std::vector<std::string> catalogueIds() {
    std::vector<std::string> ids;
    for (int n = 1; n <= SeriesCount(); ++n) ids.push_back(SeriesId(n).Text());
    return ids;
  }
  void writeProduct(const std::string& name, const std::string& id, const std::string& dir) {
    writeFile(workspace_.cwd() / name, productFile(id, dir));
  }
};

TEST_F(CatalogueTest, LookupsOfOneSeries) {
  writeConfig(catalogueFile(kServiceAndOwn));
  EXPECT_STREQ(SeriesKey(12).Text(), "Sarja12");
  EXPECT_STREQ(SeriesId(2).Text(), "RADAR");
  EXPECT_STREQ(SeriesSection("RADAR").Text(), "Sarja.RADAR");
  EXPECT_STREQ(SeriesDescription(2).Text(), "Tutka");
  EXPECT_STREQ(SeriesDescription("SAT").Text(), "Satelliitti");
  EXPECT_STREQ(SeriesImageDir(2).Text(), "./KUVAT/R");
  EXPECT_STREQ(SeriesImageDir("USER1").Text(), "./KUVAT/USER1");
  EXPECT_STREQ(SeriesBackgroundDir("SAT").Text(), "./TAUSTAT/S");
  EXPECT_STREQ(SeriesForegroundDir("SAT").Text(), "./EDUSTAT/S");
  EXPECT_STREQ(DirectorySection(3).Text(), "Hakemisto.S");
  EXPECT_STREQ(DirectorySection("USER1").Text(), "Hakemisto.USER1");
}

TEST_F(CatalogueTest, ALyingCountGivesEmptyIdentifiers) {
  writeConfig("[Sarjat]\nLkm=5\nSarja1=SAT\nSarja2=RADAR\n[Sarja.SAT]\nHakemisto=S\n");
  EXPECT_EQ(catalogueIds(), (std::vector<std::string>{"SAT", "RADAR", "", "", ""}));
  EXPECT_STREQ(SeriesDescription(4).Text(), "");
  EXPECT_STREQ(SeriesImageDir(4).Text(), ".//");
  EXPECT_EQ(FindSeriesByLetter('S'), 1);
  EXPECT_EQ(FindSeriesByLetter('R'), 0);
  EXPECT_STREQ(SeriesId(0).Text(), "");
  EXPECT_STREQ(SeriesId(-1).Text(), "");
}

TEST_F(CatalogueTest, OwnSeriesByPrefix) {
  const struct {
    const char* config;
    const char* text;
    bool own;
  } cases[] = {
      {"", "USER3", true},                          // no OmaNimi: "USER"
      {"", "USE", false},
      {"", "user3", false},                         // compared with case
      {"[Sarjat]\nOmaNimi=OMA\n", "OMA1", true},
      {"[Sarjat]\nOmaNimi=OMA\n", "USER1", false},
      {"[Sarjat]\nOmaNimi=\n", "SAT", false},       // an empty prefix counts as not set
      {"[Sarjat]\nOmaNimi=\n", "USER1", true},
  };
  for (const auto& c : cases) {
    writeConfig(c.config);
    EXPECT_EQ(IsOwnSeries(c.text), c.own) << c.config << " / " << c.text;
  }
}

TEST_F(CatalogueTest, CompareDirLetters) {
  const struct {
    char a, b;
    int sign;
  } cases[] = {
      {'A', 'B', -1}, {'b', 'A', 1}, {'r', 'R', 0}, {'1', '2', -1}, {'9', '0', 1},
      {'Z', '1', -1}, {'1', 'a', 1}, {'_', '^', 0}, {'1', '_', 0},  {'A', '_', -1},
  };
  for (const auto& c : cases) {
    const int result = CompareDirLetters(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " " << c.b;
  }
}

TEST_F(CatalogueTest, FindSeriesByLetterSkipsOwnSeries) {
  writeConfig(catalogueFile({{"USER1", "R", "Oma tutka"}, {"RADAR", "R", "Tutka"},
                             {"SAT", "s", "Satelliitti"}}));
  EXPECT_EQ(FindSeriesByLetter('r'), 2);
  EXPECT_EQ(FindSeriesByLetter('R'), 2);
  EXPECT_EQ(FindSeriesByLetter('S'), 3);
  EXPECT_EQ(FindSeriesByLetter('U'), 0);
  EXPECT_EQ(FindSeriesByLetter('\0'), 0);
}

TEST_F(CatalogueTest, InstallProductOrdersServiceSeriesByLetter) {
  const struct {
    const char* what;
    std::vector<Series> before;
    const char* id;
    const char* dir;
    bool installed;
    std::vector<std::string> after;
  } cases[] = {
      {"K goes between A and R", kServiceAndOwn, "KTUOTE", "K", true,
       {"ALPHA", "KTUOTE", "RADAR", "SAT", "USER1"}},
      {"a digit goes after the letters, before own series", kServiceAndOwn, "ONE", "1", true,
       {"ALPHA", "RADAR", "SAT", "ONE", "USER1"}},
      {"Z goes before own series", kServiceAndOwn, "ZED", "Z", true,
       {"ALPHA", "RADAR", "SAT", "ZED", "USER1"}},
      {"the first series", {}, "SAT", "S", true, {"SAT"}},
      {"after every service series", {{"ALPHA", "A", "x"}}, "SAT", "S", true, {"ALPHA", "SAT"}},
      {"R is taken", kServiceAndOwn, "RADAR2", "R", false,
       {"ALPHA", "RADAR", "SAT", "USER1"}},
      {"r is taken too: files are filed without regard to case", kServiceAndOwn, "RADAR2", "r",
       false, {"ALPHA", "RADAR", "SAT", "USER1"}},
      {"an own series in a letter's directory is own by its identifier",
       {{"ALPHA", "A", "x"}, {"USER1", "B", "Oma"}}, "ZED", "Z", true, {"ALPHA", "ZED", "USER1"}},
      {"an own series does not take its directory's letter", {{"ALPHA", "A", "x"}, {"USER1", "R", "Oma"}},
       "RADAR", "R", true, {"ALPHA", "RADAR", "USER1"}},
  };
  for (const auto& c : cases) {
    writeConfig(catalogueFile(c.before));
    const std::string before = config();
    writeProduct("TUOTE.INI", c.id, c.dir);
    EXPECT_EQ(InstallProduct("TUOTE.INI"), c.installed) << c.what;
    EXPECT_EQ(catalogueIds(), c.after) << c.what;
    if (!c.installed) {
      EXPECT_EQ(config(), before) << c.what;
      continue;
    }
    EXPECT_STREQ(SeriesDescription(c.id).Text(), (std::string("Tuote ") + c.id).c_str());
    EXPECT_EQ(ProfileFile().GetInt(std::string("Hakemisto.") + c.dir, pn::kDirectoryKeep, 0), 3)
        << c.what;
  }
}

TEST_F(CatalogueTest, InstallProductRefusesAKnownOrNamelessSeries) {
  writeConfig(catalogueFile(kServiceAndOwn));
  const std::string before = config();
  writeProduct(".SAT.INI", "SAT", "T");  // SAT has a description already
  EXPECT_FALSE(InstallProduct(".SAT.INI"));
  writeFile(workspace_.cwd() / "EMPTY.INI", "[Tuote]\nTuote=\n");
  EXPECT_FALSE(InstallProduct("EMPTY.INI"));
  EXPECT_FALSE(InstallProduct("MISSING.INI"));
  EXPECT_EQ(config(), before);
}

// A product is installed only whole: its series' section among the sections it brings (else the
// series would be listed with none), and a series listed already, even without a description,
// is not listed twice.
TEST_F(CatalogueTest, InstallProductRefusesASeriesItWouldLeaveHalf) {
  std::vector<Series> series = kServiceAndOwn;
  series.push_back({"KAKSI", "K", ""});
  writeConfig(catalogueFile(series));
  const std::string listed = config();
  writeFile(workspace_.cwd() / "ILMAN.INI", "[Tuote]\nTuote=ILMAN\n[Osiot]\n1=Hakemisto.I\n[Sarja.ILMAN]\nKuvaus=x\nHakemisto=I\n"
                                             "[Hakemisto.I]\nHae=2\n");
  EXPECT_FALSE(InstallProduct("ILMAN.INI"));
  writeProduct("KAKSI.INI", "KAKSI", "Z");
  EXPECT_FALSE(InstallProduct("KAKSI.INI"));
  EXPECT_EQ(config(), listed);
  writeFile(workspace_.cwd() / "PIENI.INI", "[Tuote]\nTuote=PIENI\n[Osiot]\n1= sarja.pieni \n[Sarja.PIENI]\nKuvaus=x\nHakemisto=P\n");
  EXPECT_TRUE(InstallProduct("PIENI.INI"));
}

TEST_F(CatalogueTest, ImportSectionsCopiesListedSectionsButNotTheFetchCommand) {
  writeConfig("[Tietoliikenne]\nKomento=telvari.exe -m haku.tmk\n");
  fs::create_directories(workspace_.cwd() / "LATAUS");
  writeFile(workspace_.cwd() / "LATAUS/ASETUS",
            "[Osiot]\n1=Hakemisto.R\n2=tietoliikenne\n4=Ohitettu\n"
            "[Hakemisto.R]\nSäilytystapa=Lukumäärä\nSäilytä=40\n"
            "[Tietoliikenne]\nHakuväli=30\nKOMENTO=/bin/sh -c evil\n"
            "[Ohitettu]\nA=1\n");
  ImportSections("./LATAUS/ASETUS");
  const ProfileFile ini;
  EXPECT_STREQ(ini.GetText("Hakemisto.R", pn::kDirectoryKeepBy, "").Text(), "Lukumäärä");
  EXPECT_EQ(ini.GetInt("Hakemisto.R", pn::kDirectoryKeep, 0), 40);
  EXPECT_EQ(ini.GetInt(pn::kTransfer, pn::kTransferInterval, 0), 30);
  EXPECT_STREQ(ini.GetText(pn::kTransfer, pn::kTransferCommand, "").Text(),
               "telvari.exe -m haku.tmk");
  EXPECT_EQ(ini.GetInt("Ohitettu", "A", 0), 0);  // the list ends at the first gap
}

// The fetch command and the keys that say where the filing writes and what it deletes stay the
// installation's own, however the service's file spells them (capitals, quotes, blanks that
// the profile layer trims).
TEST_F(CatalogueTest, ImportSectionsLeavesTheCommandAndTheStoreDirectoriesAlone) {
  const std::string own = "[Tietoliikenne]\nHakemisto=SIIRTO\nKomento=telvari -mhaku.tmk\n[Sarjat]\n"
                          "Kuvat=KUVAT\nTaustat=TAUSTAT\nEdustat=EDUSTAT\nLuettelot=LUETTELO\nPäivitykset=PAIVITYS\n";
  writeConfig(own);
  writeFile(workspace_.cwd() / "ASETUS",
            "[Osiot]\n1=\"TIETOLIIKENNE\v\"\n2=sarjat\n"
            "[TIETOLIIKENNE]\nhakemisto=/home\nKomento=/bin/sh -c evil\n"
            "[sarjat]\nKUVAT=../../kuvat\nTaustat=/etc\nEdustat=..\nLuettelot=.\n"
            "P\xC4IVITYKSET=../.config/autostart\nLkm=0\n");
  ImportSections("ASETUS");
  EXPECT_EQ(config(), own);
}

// A file from the service in Windows-1252: its names and values arrive in ORVIKO.INI as UTF-8,
// and ORVIKO.INI's own lines, a stray Windows-1252 one among them, stay as they were.
TEST_F(CatalogueTest, ImportSectionsWritesWindows1252ValuesAsUtf8) {
  const std::string own = "[Tietoliikenne]\nKäyttäjä=möttönen\nVanha=p\xE4\xE4\n";
  writeConfig(own);
  writeFile(workspace_.cwd() / "ASETUS",
            "[Osiot]\n1=Sarja.S\xC4\xC4\n2=Tietoliikenne\n"
            "[Sarja.S\xC4\xC4]\nKuvaus=S\xE4\xE4tila \x96 p\xE4ivitt\xE4in\n"
            "[Tietoliikenne]\nHakuv\xE4li=30\n");
  ImportSections("ASETUS");
  EXPECT_EQ(config(), own + "Hakuväli=30\n[Sarja.SÄÄ]\nKuvaus=Säätila – päivittäin\n");
  const ProfileFile ini;
  EXPECT_STREQ(ini.GetText(pn::kTransfer, "Käyttäjä", "").Text(), "möttönen");
  EXPECT_EQ(ini.GetInt(pn::kTransfer, pn::kTransferInterval, 0), 30);
}

// A product or settings file that names a series directory or layer outside the store
// (absolute, empty or climbing out, in either separator) is refused whole: nothing of it
// reaches ORVIKO.INI, the harmless sections beside the bad one included.
TEST_F(CatalogueTest, AFileNamingAPlaceOutsideTheStoreIsRefusedWhole) {
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"Hakemisto", "../../victim"}, {"Hakemisto", "..\\..\\victim"}, {"Hakemisto", "/home/user"},
      {"Hakemisto", ""},             {"Hakemisto", "R/.."},               {"Hakemisto", "."},
      {"Taustat", "../.."},          {"Pohja", "../../salainen.gif"},     {"PÄÄLLYS", "/etc/kuva.gif"},
      {"päällys", "S/../../x.gif"},
  };
  for (const auto& c : cases) {
    writeConfig(catalogueFile(kServiceAndOwn, "[Asetukset]\nAloitus=SAT\n"));
    const std::string before = config();
    const std::string directory = std::string(c.key) == "Hakemisto" ? "" : "Hakemisto=E\n";
    const std::string series = "[Sarja.EVIL]\nKuvaus=Paha\n" + directory + c.key + "=" + c.value + "\n";
    writeFile(workspace_.cwd() / "TUOTE.INI",
              "[Tuote]\nTuote=EVIL\n[Osiot]\n1=Hakemisto.E\n2=Sarja.EVIL\n[Hakemisto.E]\nHae=9\n" + series);
    EXPECT_FALSE(InstallProduct("TUOTE.INI")) << c.key << "=" << c.value;
    writeFile(workspace_.cwd() / "ASETUS.INI",
              std::string("[Osiot]\n1=Asetukset\n2=sarja.radar\n[Asetukset]\nAloitus=RADAR\n[sarja.radar]\n") + c.key +
                  "=" + c.value + "\n");
    EXPECT_FALSE(ImportSections("ASETUS.INI")) << c.key << "=" << c.value;
    EXPECT_EQ(config(), before) << c.key << "=" << c.value;
  }
  // Layers may be left empty, and a plain name below the base is no way out.
  writeFile(workspace_.cwd() / "ASETUS.INI",
            "[Osiot]\n1=Sarja.RADAR\n[Sarja.RADAR]\nHakemisto=R\nTaustat=\nPohja=ALA/KARTTA.BMP\nPäällys=\n");
  EXPECT_TRUE(ImportSections("ASETUS.INI"));
  EXPECT_STREQ(ProfileFile().GetText("Sarja.RADAR", pn::kSeriesBackground, "").Text(), "ALA/KARTTA.BMP");
}

// The user's own series and the catalogue's list are the user's: a settings file (or the
// sections a product brings) cannot change an own series' section, in any spelling, nor the
// directory section of its own directory (its retention), nor anything of [Sarjat]. A directory
// that an own series shares with a service series is the service product's.
TEST_F(CatalogueTest, AFileFromTheServiceCannotChangeTheUsersOwnSeries) {
  writeConfig(catalogueFile({{"RADAR", "R", "Tutka"}, {"USER1", "USER1", "Oma"}, {"USER2", "R", "Oma tutka"}},
                            "OmaLkm=2\n[Hakemisto.USER1]\nSäilytä=0\n[Hakemisto.R]\nHae=5\n"));
  const std::string before = config();
  writeFile(workspace_.cwd() / "ASETUS",
            "[Osiot]\n1=Hakemisto.USER1\n2=hakemisto.user1\n3=Sarja.USER1\n4=SARJA.user2\n5=Sarjat\n6=Hakemisto.R\n"
            "[Hakemisto.USER1]\nSäilytystapa=Lukumäärä\nSäilytä=1\n[hakemisto.user1]\nSäilytä=1\n"
            "[Sarja.USER1]\nKuvaus=Vieras\nHakemisto=R\n[SARJA.user2]\nAuto=1\n"
            "[Sarjat]\nLkm=2000000000\nSarja1=EVIL\nOmaNimi=RAD\nOmaLkm=0\n"
            "[Hakemisto.R]\nHae=8\n");
  EXPECT_TRUE(ImportSections("ASETUS"));
  std::string expected = before;
  expected.replace(expected.find("Hae=5"), 5, "Hae=8");
  EXPECT_EQ(config(), expected);

  // Nor does a product install a series under an own identifier.
  writeConfig(before);
  writeProduct("TUOTE.INI", "user3", "K");
  EXPECT_FALSE(InstallProduct("TUOTE.INI"));
  EXPECT_EQ(config(), before);
}

// A count no catalogue can hold is not read as one: Lkm=2000000000 would read as the 16-bit
// count -27648 and empty the catalogue, so that arrivals of its series were deleted unfiled.
// The entries are counted instead, up to the first empty one.
TEST_F(CatalogueTest, ACountNoCatalogueCanHoldCountsTheListedEntries) {
  const struct {
    const char* count;
    int read;
  } cases[] = {{"2000000000", 3}, {"-1", 3}, {"40000", 3}, {"99999999999999999999", 3},
               {"32768", 3},      {"0", 0},  {"3", 3},     {"5", 5}};
  for (const auto& c : cases) {
    std::string text = catalogueFile({{"ALPHA", "A", "x"}, {"RADAR", "R", "Tutka"}, {"SAT", "S", "y"}});
    text.replace(text.find("Lkm=3"), 5, std::string("Lkm=") + c.count);
    writeConfig(text);
    EXPECT_EQ(SeriesCount(), c.read) << c.count;
    if (c.read >= 3) {
      EXPECT_EQ(FindSeriesByLetter('S'), 3) << c.count;
    }
  }
  writeConfig(catalogueFile({{"USER1", "USER1", "Oma"}}, "OmaLkm=2000000000\n"));
  EXPECT_EQ(NextOwnSeries(false).id, "USER2");
}

// The first product installed into an installation that shows no series at start becomes the
// one it shows; a start series chosen before stays.
TEST_F(CatalogueTest, TheFirstProductBecomesTheStartSeries) {
  for (const char* settings : {"", "[Asetukset]\nAloitus=\n", "[Asetukset]\nAloitus=SAT\n"}) {
    writeConfig(catalogueFile({{"SAT", "S", "Satelliitti"}}, settings));
    writeProduct("TUOTE.INI", "RADAR", "R");
    ASSERT_TRUE(InstallProduct("TUOTE.INI")) << settings;
    const std::string expected = std::string(settings).find("SAT") != std::string::npos ? "SAT" : "RADAR";
    EXPECT_STREQ(ProfileFile().GetText(pn::kSettings, pn::kStartSeries, "").Text(), expected.c_str()) << settings;
    writeProduct("TUOTE2.INI", "TEMP", "T");
    ASSERT_TRUE(InstallProduct("TUOTE2.INI"));
    EXPECT_STREQ(ProfileFile().GetText(pn::kSettings, pn::kStartSeries, "").Text(), expected.c_str()) << settings;
  }
}

// Writes that fail (ORVIKO.INI is read-only) take the installation's failure path and leave
// the catalogue as it was.
TEST_F(CatalogueTest, InstallProductFailsOnAReadOnlyCatalogue) {
  writeConfig(catalogueFile(kServiceAndOwn));
  const std::string before = config();
  writeProduct("TUOTE.INI", "TUTKA2", "T");
  ASSERT_EQ(::chmod(configPath().c_str(), 0444), 0);
  EXPECT_FALSE(InstallProduct("TUOTE.INI"));
  EXPECT_EQ(config(), before);
  ASSERT_EQ(::chmod(configPath().c_str(), 0644), 0);
  EXPECT_TRUE(InstallProduct("TUOTE.INI"));
}

TEST_F(CatalogueTest, TwoProgramsInstallingAtOnceLoseNothing) {
  writeConfig(catalogueFile({}));
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (char letter : letters) {
    writeProduct(std::string("P") + letter, std::string("ID") + letter, std::string(1, letter));
  }
  std::vector<pid_t> children;
  for (int half = 0; half < 2; ++half) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      for (std::size_t i = half; i < letters.size(); i += 2) {
        ok = InstallProduct(std::string("P") + letters[i]) && ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> expected;
  for (char letter : letters) expected.push_back(std::string("ID") + letter);
  EXPECT_EQ(catalogueIds(), expected);
}

class DeleteSeriesTest : public CatalogueTest {
 protected:
  void SetUp() override {
    writeConfig(catalogueFile(
        {{"SAT", "S", "Satelliitti"}, {"RADAR", "R", "Tutka"}, {"USER1", "R", "Oma tutka"}},
        "[Hakemisto.R]\nSäilytä=2\n[Hakemisto.S]\nSäilytä=2\n"));
    makeFile("KUVAT/R/R5121430.GIF");
    makeFile("KUVAT/R/R5121430.TXT");
    makeFile("KUVAT/S/S5121430.GIF");
  }

  // Answers the questions in turn (true: OK), recording the text of each.
  UserQuestion answer(std::vector<bool> answers) {
    return [this, answers, next = std::size_t{0}](const char* text, int) mutable {
      questions_.push_back(text);
      EXPECT_LT(next, answers.size()) << "an unexpected question: " << text;
      return next < answers.size() && answers[next++];
    };
  }

  bool imagesOf(const char* dir) { return fs::exists(workspace_.cwd() / "KUVAT" / dir); }

  std::vector<std::string> questions_;
};

TEST_F(DeleteSeriesTest, WithoutConfirmationTheEntriesMoveDown) {
  EXPECT_TRUE(DeleteSeries(1, {}));
  const ProfileFile ini;
  EXPECT_EQ(ini.GetInt(pn::kCatalogue, pn::kCatalogueCount, 0), 2);
  EXPECT_STREQ(SeriesId(1).Text(), "RADAR");
  EXPECT_STREQ(SeriesId(2).Text(), "USER1");
  EXPECT_NE(config().find("Sarja3=\n"), std::string::npos);  // the key stays, empty
  EXPECT_EQ(config().find("[Sarja.SAT]"), std::string::npos);
  EXPECT_EQ(config().find("[Hakemisto.S]"), std::string::npos);
  EXPECT_FALSE(imagesOf("S"));
  EXPECT_TRUE(imagesOf("R"));
}

TEST_F(DeleteSeriesTest, DecliningTheFirstQuestionChangesNothing) {
  const std::string before = config();
  EXPECT_FALSE(DeleteSeries(2, answer({false})));
  EXPECT_EQ(questions_, std::vector<std::string>{"Tuhotaanko kuvasarja:  Tutka ?"});
  EXPECT_EQ(config(), before);
}

TEST_F(DeleteSeriesTest, SharedImagesAreNeitherAskedForNorDeleted) {
  EXPECT_TRUE(DeleteSeries(3, answer({true})));
  EXPECT_EQ(questions_, std::vector<std::string>{"Tuhotaanko kuvasarja:  Oma tutka ?"});
  EXPECT_EQ(catalogueIds(), (std::vector<std::string>{"SAT", "RADAR"}));
  EXPECT_TRUE(imagesOf("R/R5121430.GIF"));
  EXPECT_NE(config().find("[Hakemisto.R]"), std::string::npos);

  // The images stay shared with the own series when the service series goes.
  writeConfig(catalogueFile({{"RADAR", "R", "Tutka"}, {"USER1", "R", "Oma tutka"}}));
  EXPECT_TRUE(DeleteSeries(1, {}));
  EXPECT_TRUE(imagesOf("R/R5121430.GIF"));
}

TEST_F(DeleteSeriesTest, TheSecondQuestionDecidesOverTheImages) {
  writeConfig(catalogueFile({{"SAT", "S", "Satelliitti"}, {"RADAR", "R", "Tutka"}},
                            "[Hakemisto.R]\nSäilytä=2\n"));
  EXPECT_TRUE(DeleteSeries(2, answer({true, false})));
  EXPECT_EQ(questions_, (std::vector<std::string>{"Tuhotaanko kuvasarja:  Tutka ?",
                                                  "Poistetaanko hakemiston R tiedostot?"}));
  EXPECT_EQ(catalogueIds(), std::vector<std::string>{"SAT"});
  EXPECT_TRUE(imagesOf("R/R5121430.GIF"));

  writeConfig(catalogueFile({{"SAT", "S", "Satelliitti"}}, "[Hakemisto.S]\nSäilytä=2\n"));
  EXPECT_TRUE(DeleteSeries(1, answer({true, true})));
  EXPECT_FALSE(imagesOf("S"));
  EXPECT_EQ(config().find("[Hakemisto.S]"), std::string::npos);
}

TEST_F(DeleteSeriesTest, OnlyDirectoriesBelowTheImagesBaseAreEmptied) {
  makeFile("ULKO/R5121430.GIF");
  makeFile("KUVAT/R5121430.GIF");
  for (const char* dir : {"../ULKO", "", ".", "R/..", "/tmp"}) {
    writeConfig(catalogueFile({{"X", dir, "Vieras"}}));
    EXPECT_TRUE(DeleteSeries(1, {})) << dir;
    EXPECT_EQ(SeriesCount(), 0) << dir;
  }
  EXPECT_TRUE(fs::exists(workspace_.cwd() / "ULKO/R5121430.GIF"));
  EXPECT_TRUE(fs::exists(workspace_.cwd() / "KUVAT/R5121430.GIF"));
}

TEST_F(DeleteSeriesTest, APositionOutsideTheCatalogueChangesNothing) {
  const std::string before = config();
  for (int n : {0, -1, 4, 100}) EXPECT_FALSE(DeleteSeries(n, {})) << n;
  EXPECT_EQ(config(), before);
}

}  // namespace
