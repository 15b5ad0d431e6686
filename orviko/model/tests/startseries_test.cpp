// The series shown first: the named one, else the configured start series when it names a
// series, else the first series of the catalogue that has images.
#include <gtest/gtest.h>

#include <string>

#include "orviko/model/startseries.h"
#include "orviko/model/tests/configfixture.h"

namespace {

using configtest::ConfigTest;

// Three series: TYHJA without images, RAD and SAT with one each; PIILO has a section but is
// not in the list.
constexpr const char* kCatalogue =
    "[Sarjat]\nLkm=3\nSarja1=TYHJA\nSarja2=RAD\nSarja3=SAT\nKuvat=KUVAT\n"
    "[Sarja.TYHJA]\nKuvaus=Tyhjä\nHakemisto=T\n[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\n"
    "[Sarja.SAT]\nKuvaus=Satelliitti\nHakemisto=S\n[Sarja.PIILO]\nKuvaus=Piilotettu\nHakemisto=P\n";

struct StartCase {
  const char* named;
  const char* settings;  // [Asetukset] lines
  const char* shown;
};

class StartSeriesTest : public ConfigTest {
 protected:
  void SetUp() override {
    makeFile("KUVAT/T/T1205000.TXT");  // a text is no image
    makeFile("KUVAT/R/R1205000.GIF");
    makeFile("KUVAT/S/S1205000.GIF");
  }
};

TEST_F(StartSeriesTest, TheNamedThenTheConfiguredThenTheFirstWithImages) {
  const StartCase cases[] = {
      {"SAT", "Aloitus=RAD\n", "SAT"},       // the command line's name wins
      {"", "Aloitus=SAT\n", "SAT"},          // the configured one
      {"", "Aloitus=TYHJA\n", "TYHJA"},      // named by the configuration, even without images
      {"", "Aloitus=piilo\n", "piilo"},      // a section is enough, in any case
      {"", "", "RAD"},                       // none configured: the first with images
      {"", "Aloitus=\n", "RAD"},
      {"", "Aloitus=EIOLE\n", "RAD"},        // names no series
  };
  for (const StartCase& c : cases) {
    writeConfig(std::string("[Asetukset]\n") + c.settings + kCatalogue);
    EXPECT_STREQ(StartSeriesToShow(c.named).Text(), c.shown) << c.named << " / " << c.settings;
  }
  EXPECT_EQ(shown_.Count(), 0);
}

// A series without a directory of its own would list the images base: it has no images.
TEST_F(StartSeriesTest, NothingWhenNoSeriesHasImages) {
  makeFile("KUVAT/X1205000.GIF");
  writeConfig("[Sarjat]\nLkm=2\nSarja1=TYHJA\nSarja2=NIMETON\nKuvat=KUVAT\n"
              "[Sarja.TYHJA]\nHakemisto=T\n[Sarja.NIMETON]\nKuvaus=Ei hakemistoa\n");
  EXPECT_STREQ(StartSeriesToShow("").Text(), "");
  writeConfig("[Sarjat]\nLkm=0\n");
  EXPECT_STREQ(StartSeriesToShow("").Text(), "");
}

}  // namespace
