// Filing of arrived files: directly named images and texts, the eight kinds of wrapped files,
// what is left for a later pass, what is refused, the newest time of each letter, the notices,
// and links planted on the way.
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include "orviko/fetch/filing.h"
#include "orviko/fetch/tests/fetchtest.h"

namespace {

namespace fs = std::filesystem;
using fetchtest::FetchTest;
using fetchtest::Series;

const Series kRadar{"RAD", "R", "Tutka"};
const Series kSatellite{"SAT", "S", "Satelliitti"};
// 5 December 1995 at noon, in the test's time zone.
std::time_t twelve() { return testsupport::LocalTime(1995, 12, 5, 12, 0, 0); }

class FilingTest : public FetchTest {
 protected:
  void file() {
    auto cycle = keepingCycle();
    ProcessArrivals(cycle->Store());
  }
  std::string lastFile(char letter) const { return value(std::string("Hakemisto.") + letter, "ViimeinenTiedosto"); }
  static std::string contentsOf(const fs::path& path) { return testsupport::readFile(path); }
};

TEST_F(FilingTest, ADirectlyNamedImageGoesToItsSeriesWithOneNotice) {
  writeStore({kRadar});
  arrive("R5121430.GIF", "tutka", twelve());
  file();
  EXPECT_EQ(contentsOf(store("KUVAT/R/R5121430.GIF")), "tutka");
  EXPECT_EQ(modified(store("KUVAT/R/R5121430.GIF")), twelve());
  EXPECT_TRUE(downloadNames().empty());
  EXPECT_EQ(lastFile('R'), "19951205120002");
  EXPECT_EQ(host_.announced, std::vector<std::string>{"R5121430.GIF"});
}

TEST_F(FilingTest, WithoutASeriesAnImageIsDeletedButRecorded) {
  writeStore({kSatellite});
  arrive("R5121430.GIF", "tutka", twelve());
  file();
  EXPECT_FALSE(fs::exists(store("KUVAT/R")));
  EXPECT_TRUE(downloadNames().empty());
  EXPECT_EQ(lastFile('R'), "19951205120002");
  EXPECT_TRUE(host_.announced.empty());
}

TEST_F(FilingTest, BulletinsOfAAndBAreFiledEvenWithoutASeries) {
  writeStore({kSatellite});
  arrive("A5121430.TXT", "Tiedote", twelve());
  arrive("b5121440.txt", "Varoitus", twelve() + 600);
  file();
  EXPECT_EQ(contentsOf(store("KUVAT/A/A5121430.TXT")), "Tiedote");
  EXPECT_EQ(contentsOf(store("KUVAT/b/b5121440.txt")), "Varoitus");
  EXPECT_EQ(host_.announced, (std::vector<std::string>{"A5121430.TXT", "b5121440.txt"}));
}

// A filed file replaces one of the same name, and the newest time of a letter only rises.
TEST_F(FilingTest, TheNewestTimeOfALetterOnlyRises) {
  writeStore({kRadar});
  fs::create_directories(store("KUVAT/R"));
  testsupport::writeFile(store("KUVAT/R/R5121400.GIF"), "vanha");
  arrive("R5121400.GIF", "uusi", twelve());
  arrive("R5121401.GIF", "toinen", twelve() + 10);
  file();
  EXPECT_EQ(contentsOf(store("KUVAT/R/R5121400.GIF")), "uusi");
  EXPECT_EQ(lastFile('R'), "19951205120012");
  arrive("R5121300.GIF", "vanhempi", twelve() - 3600);
  file();
  EXPECT_TRUE(fs::exists(store("KUVAT/R/R5121300.GIF")));
  EXPECT_EQ(lastFile('R'), "19951205120012");
}

TEST_F(FilingTest, AWrappedImageTakesItsNameAndTheWrappedFilesTime) {
  writeStore({kSatellite});
  // Named as the service names them: no product letter and time code.
  arrive("KZ_KUVA.S5121430.GIF", wrapped("kz_kuva", "S5121430.GIF", std::string("GIF89a\r\n\x1a\0kuva", 14)), twelve());
  file();
  EXPECT_EQ(contentsOf(store("KUVAT/S/S5121430.GIF")), std::string("GIF89a\r\n\x1a\0kuva", 14));
  EXPECT_EQ(modified(store("KUVAT/S/S5121430.GIF")), twelve());
  EXPECT_TRUE(downloadNames().empty());
  EXPECT_EQ(lastFile('S'), "19951205120002");
  EXPECT_EQ(host_.announced, std::vector<std::string>{"S5121430.GIF"});
}

// The eight kinds and where each goes; the letter recorded is the file's own, '^' or '_'.
TEST_F(FilingTest, EveryKindOfWrappedFileGoesWhereItBelongs) {
  writeStore({kSatellite});
  arrive("W1", wrapped("KZ_TEKSTI", "S5121430.TXT", "teksti"), twelve());
  arrive("W2", wrapped("KZ_TAUSTA", "SKARTTA.BMP", "tausta"), twelve());
  arrive("W3", wrapped("KZ_EDUSTA", "SRAJAT.GIF", "edusta"), twelve());
  arrive("W4", wrapped("KZ_LUETTELO", "K", "[Tuote]\nTuote=SISA\n"), twelve() + 20);
  arrive("W5", wrapped("KZ_ASENNUS", "PAKETTI.ARC", "paketti"), twelve() + 40);
  arrive("W6", wrapped("KZ_KUVA", "Q5121430.GIF", "ei sarjaa"), twelve() + 60);
  file();
  EXPECT_EQ(contentsOf(store("KUVAT/S/S5121430.TXT")), "teksti");
  EXPECT_EQ(contentsOf(store("TAUSTAT/S/SKARTTA.BMP")), "tausta");
  EXPECT_EQ(contentsOf(store("EDUSTAT/S/SRAJAT.GIF")), "edusta");
  EXPECT_EQ(contentsOf(store("LUETTELO/K")), "[Tuote]\nTuote=SISA\n");
  EXPECT_EQ(contentsOf(store("PAIVITYS/PAKETTI.ARC")), "paketti");
  EXPECT_FALSE(fs::exists(store("KUVAT/Q")));
  EXPECT_TRUE(downloadNames().empty());
  EXPECT_EQ(lastFile('S'), "19951205120002");
  EXPECT_EQ(lastFile('^'), "19951205120022");
  EXPECT_EQ(lastFile('_'), "19951205120042");
  EXPECT_EQ(lastFile('Q'), "19951205120102");
  EXPECT_EQ(host_.announced, (std::vector<std::string>{"S5121430.TXT", "SKARTTA.BMP", "SRAJAT.GIF"}));
}

TEST_F(FilingTest, AProductFileInstallsItsSeriesAndLeavesNothingBehind) {
  writeStore({kRadar, kSatellite});
  arrive("TUOTE", wrapped("KZ_TUOTE", "SISA.INI",
                          "[Tuote]\nTuote=SISA\n[Osiot]\n1=Sarja.SISA\n[Sarja.SISA]\nKuvaus=Tutka: Sisämaa\nHakemisto=K\n"),
         twelve());
  file();
  EXPECT_EQ(value("Sarjat", "Lkm"), "3");
  EXPECT_EQ(value("Sarjat", "Sarja1"), "SISA");
  EXPECT_EQ(value("Sarja.SISA", "Kuvaus"), "Tutka: Sisämaa");
  EXPECT_TRUE(downloadNames().empty());
  EXPECT_EQ(lastFile('^'), "19951205120002");
}

// Settings from the service: never the command that fetches; and a file that does not read as
// settings changes nothing at all.
TEST_F(FilingTest, ASettingsFileIsImportedOnlyWhenItReadsAsSettings) {
  writeStore({kRadar}, "Komento=telvari.exe -mhaku.tmk\n");
  arrive("ASETUS", wrapped("KZ_INI", "ASETUS.INI",
                           "; palvelun asetukset\r\n[Osiot]\r\n1=Hakemisto.R\r\n2=Tietoliikenne\r\n"
                           "[Hakemisto.R]\r\nHae=8\r\n[Tietoliikenne]\r\nKomento=rm -rf /\r\nOdota=1\r\n"),
         twelve());
  file();
  EXPECT_EQ(value("Hakemisto.R", "Hae"), "8");
  EXPECT_EQ(value("Tietoliikenne", "Odota"), "1");
  EXPECT_EQ(value("Tietoliikenne", "Komento"), "telvari.exe -mhaku.tmk");
  EXPECT_EQ(lastFile('^'), "19951205120002");

  const std::string before = config();
  arrive("RIKKI", wrapped("KZ_INI", "RIKKI.INI", "[Osiot]\n1=Hakemisto.R\n[Hakemisto.R]\nHae=9\n\x01\x02 roskaa\n"),
         twelve() + 100);
  arrive("RIKKI2", wrapped("KZ_TUOTE", "RIKKI2.INI", std::string("[Tuote]\nTuote=X\0Y\n", 18)), twelve() + 100);
  file();
  EXPECT_EQ(config(), before);
  EXPECT_TRUE(downloadNames().empty());
}

// A settings file is a few kilobytes: one of megabytes is not read (one that claimed
// gigabytes was unwrapped onto the disk whole and then ran out of memory).
TEST_F(FilingTest, ASettingsFileOfMegabytesChangesNothing) {
  writeStore({kRadar});
  std::string comments;
  while (comments.size() <= (1u << 20)) comments += "; kommentti\n";
  arrive("W1", wrapped("KZ_INI", "A.INI", "[Osiot]\n1=Hakemisto.R\n[Hakemisto.R]\nHae=8\n" + comments), twelve());
  file();
  EXPECT_EQ(value("Hakemisto.R", "Hae"), "");
  EXPECT_TRUE(downloadNames().empty());
}

// What cannot be filed is deleted without a trace: an unknown tag, a name that is no plain
// name, a letter that is no letter or digit.
TEST_F(FilingTest, RefusedWrappedFilesAreKeptOutOfEveryDirectory) {
  writeStore({kRadar});
  arrive("X1", wrapped("KZ_VIRUS", "R5121430.GIF", "x"), twelve());
  arrive("X2", wrapped("KZ_KUVA", "", "x"), twelve());
  arrive("X3", wrapped("KZ_LUETTELO", "..", "x"), twelve());
  arrive("X4", wrapped("KZ_ASENNUS", ".", "x"), twelve());
  arrive("X5", wrapped("KZ_KUVA", "R512\x1b" "1430.GIF", "x"), twelve());
  arrive("X6", wrapped("KZ_KUVA", ".5121430.GIF", "x"), twelve());
  arrive("X7", wrapped("KZ_TAUSTA", "^KARTTA.BMP", "x"), twelve());
  arrive("X8", wrapped("KZ_LUETTELO", "..\\..\\..\\OHJELMA", "x"), twelve());
  file();
  EXPECT_TRUE(downloadNames().empty());
  EXPECT_TRUE(namesIn(store("KUVAT")).empty());
  EXPECT_TRUE(namesIn(store("TAUSTAT")).empty());
  EXPECT_TRUE(namesIn(store("PAIVITYS")).empty());
  // A name with a directory part keeps only its last part.
  EXPECT_EQ(namesIn(store("LUETTELO")), std::vector<std::string>{"OHJELMA"});
  EXPECT_EQ(lastFile('^'), "19951205120002");
  EXPECT_EQ(config().find("Hakemisto..]"), std::string::npos);
  EXPECT_TRUE(host_.announced.empty());
}

// A file some program still writes (here this one, under its final name) stays for a later
// pass; so do the modem program's own files.
TEST_F(FilingTest, AFileStillBeingWrittenIsLeftForTheNextPass) {
  writeStore({kRadar});
  const fs::path path = arrive("R5121430.GIF", "tut", twelve());
  const fs::path wrappedPath = arrive("W1", wrapped("KZ_KUVA", "R5121440.GIF", "ka"), twelve());
  arrive("xfer.tmp", "kesken", twelve());
  arrive(".xfer-Ab12Cd", "kesken", twelve());
  const int writer = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  const int wrappedWriter = ::open(wrappedPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_GE(wrappedWriter, 0);
  file();
  EXPECT_EQ(downloadNames(), (std::vector<std::string>{".xfer-Ab12Cd", "R5121430.GIF", "W1", "xfer.tmp"}));
  ASSERT_EQ(::write(writer, "ka", 2), 2);
  ::close(writer);
  ::close(wrappedWriter);
  file();
  EXPECT_EQ(contentsOf(store("KUVAT/R/R5121430.GIF")), "tutka");
  EXPECT_EQ(contentsOf(store("KUVAT/R/R5121440.GIF")), "ka");
  EXPECT_EQ(downloadNames(), (std::vector<std::string>{".xfer-Ab12Cd", "xfer.tmp"}));
}

// Links already on disk: a linked letter directory is refused and the file stays; a link in
// the download directory is no arrival.
TEST_F(FilingTest, NoLinkIsFollowedOnTheWayToTheTarget) {
  writeStore({kRadar, kSatellite});
  const fs::path outside = workspace_.root() / "muualla";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, store("KUVAT/R"));
  fs::create_directories(store("KUVAT/S"));
  testsupport::writeFile(workspace_.root() / "salainen", "salaisuus");
  fs::create_symlink(workspace_.root() / "salainen", store("KUVAT/S/S5121430.GIF"));
  arrive("R5121430.GIF", "tutka", twelve());
  arrive("W1", wrapped("KZ_KUVA", "S5121430.GIF", "kuva"), twelve());
  fs::create_symlink(workspace_.root() / "salainen", download() / "S5121440.GIF");
  file();
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(contentsOf(workspace_.root() / "salainen"), "salaisuus");
  EXPECT_TRUE(fs::is_symlink(store("KUVAT/S/S5121430.GIF")));
  EXPECT_FALSE(fs::exists(store("KUVAT/S/S5121440.GIF")));
  EXPECT_EQ(contentsOf(download() / "R5121430.GIF"), "tutka");  // for a later pass
  EXPECT_TRUE(host_.announced.empty());
}

// A refused target keeps the arrival, wrapped as it came or named: a letter's directory kept as
// a link (a series on another disk), a link at the file's name, a directory standing there, a
// file where the letter's directory should be. Nothing is recorded, and once the way is clear
// the next pass files them.
TEST_F(FilingTest, ARefusedTargetKeepsTheArrivalWrappedOrNamed) {
  writeStore({kRadar, kSatellite, {"TEMP", "T", "Lämpö"}});
  const fs::path outside = workspace_.root() / "isolevy";
  fs::create_directories(outside / "R");
  fs::create_directory_symlink(outside / "R", store("KUVAT/R"));
  fs::create_directories(store("KUVAT/S/S5121430.GIF"));
  testsupport::writeFile(store("KUVAT/T"), "tiedosto");
  const std::vector<std::string> waiting{"R5121430.GIF", "W1", "W2", "W3", "W4"};
  arrive("R5121430.GIF", "nimetty", twelve());
  arrive("W1", wrapped("KZ_KUVA", "R5121440.GIF", "kääritty"), twelve());
  arrive("W2", wrapped("KZ_TEKSTI", "R5121440.TXT", "teksti"), twelve());
  arrive("W3", wrapped("KZ_KUVA", "S5121430.GIF", "kuva"), twelve());
  arrive("W4", wrapped("KZ_KUVA", "T5121430.GIF", "lämpö"), twelve());
  file();
  EXPECT_EQ(downloadNames(), waiting);
  EXPECT_TRUE(fs::is_empty(outside / "R"));
  EXPECT_EQ(lastFile('R'), "");
  file();
  EXPECT_EQ(downloadNames(), waiting);

  fs::remove(store("KUVAT/R"));
  fs::remove(store("KUVAT/S/S5121430.GIF"));
  fs::remove(store("KUVAT/T"));
  file();
  EXPECT_TRUE(downloadNames().empty());
  EXPECT_EQ(contentsOf(store("KUVAT/R/R5121440.GIF")), "kääritty");
  EXPECT_EQ(contentsOf(store("KUVAT/T/T5121430.GIF")), "lämpö");
  EXPECT_EQ(host_.announced.size(), 5u);
}

// A product or settings file naming a directory outside the store changes nothing: the attack
// of a product whose series lives in "../../victim" and a settings file that makes it the start
// series leaves the catalogue as it was and the outside files where they were.
TEST_F(FilingTest, AProductOrSettingsFileNamingADirectoryOutsideTheStoreChangesNothing) {
  writeStore({kRadar, kSatellite}, "", "[Asetukset]\nAloitus=RAD\n");
  const fs::path victim = workspace_.root() / "victim";
  fs::create_directories(victim);
  testsupport::writeFile(victim / "P1010001.JPG", "oma kuva");
  arrive("TUOTE", wrapped("KZ_TUOTE", "EVIL.INI",
                          "[Tuote]\nTuote=EVIL\n[Osiot]\n1=Sarja.EVIL\n[Sarja.EVIL]\nKuvaus=Paha\nHakemisto=../../victim\n"),
         twelve());
  arrive("ASETUS", wrapped("KZ_INI", "ASETUS.INI",
                           "[Osiot]\n1=Asetukset\n2=Sarja.SAT\n[Asetukset]\nAloitus=SAT\n[Sarja.SAT]\nTaustat=../../..\n"),
         twelve());
  file();
  EXPECT_EQ(value("Sarjat", "Lkm"), "2");
  EXPECT_EQ(config().find("EVIL"), std::string::npos);
  EXPECT_EQ(value("Sarja.SAT", "Taustat"), "");
  EXPECT_EQ(value("Asetukset", "Aloitus"), "RAD");
  EXPECT_TRUE(downloadNames().empty());
  EXPECT_EQ(contentsOf(victim / "P1010001.JPG"), "oma kuva");
}

// A pass that is running is not started again from a handler inside it.
TEST_F(FilingTest, APassDoesNotStartInsideAnother) {
  writeStore({kRadar});
  arrive("R5121430.GIF", "1", twelve());
  arrive("R5121440.GIF", "2", twelve());
  auto cycle = keepingCycle();
  int nested = 0;
  QTimer::singleShot(0, [&] {
    arrive("R5121450.GIF", "3", twelve());
    ProcessArrivals(cycle->Store());
    nested = static_cast<int>(namesIn(store("KUVAT/R")).size());
  });
  ProcessArrivals(cycle->Store());
  EXPECT_EQ(nested, 0);  // the timer ran inside the outer pass, before its first file
  EXPECT_EQ(downloadNames(), std::vector<std::string>{"R5121450.GIF"});
}

TEST_F(FilingTest, ACopyThatDoesNotKeepTheStoreFilesNothing) {
  writeStore({kRadar});
  arrive("R5121430.GIF", "tutka", twelve());
  FetchCycle other(host_, fetchtest::testClock);
  other.Initialise(false, false);
  for (int i = 0; i < 12; ++i) other.Tick(false);
  EXPECT_EQ(downloadNames(), std::vector<std::string>{"R5121430.GIF"});
}

}  // namespace

// A settings file from the service cannot move the directories that the filing writes into or
// empties: the updates stay in the store, and the files of the directory it names are not
// taken as arrivals (and deleted).
TEST_F(FilingTest, ASettingsFileCannotMoveTheStoreOrTheDownloadDirectory) {
  writeStore({kRadar});
  fs::create_directories(workspace_.root() / "ULKONA");
  fs::create_directories(store("KUVAT/R"));
  testsupport::writeFile(store("KUVAT/R/oma.doc"), "oma");
  arrive("W1", wrapped("KZ_INI", "A.INI", "[Osiot]\n1=Sarjat\n2=Tietoliikenne\n[Sarjat]\nPäivitykset=../ULKONA\n"
                                          "[Tietoliikenne]\nHakemisto=KUVAT/R\n"), twelve());
  file();
  arrive("W2", wrapped("KZ_ASENNUS", "PAKETTI.ARC", "paketti"), twelve());
  file();
  EXPECT_TRUE(fs::is_empty(workspace_.root() / "ULKONA"));
  EXPECT_EQ(contentsOf(store("PAIVITYS/PAKETTI.ARC")), "paketti");
  EXPECT_EQ(contentsOf(store("KUVAT/R/oma.doc")), "oma");
}
