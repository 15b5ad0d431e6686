// The sources: the user's VERKKO.INI over the presets, key by key; every line that cannot be
// used named with its file and line; the fetch list as orviko writes it.
#include <gtest/gtest.h>

#include "testsupport/workspace.h"
#include "verkkohaku/fetchlist.h"
#include "verkkohaku/sources.h"

namespace {

namespace fs = std::filesystem;

// F sets a background layer, its service and a step; D sets none of these and no image format
// either, so D shows the defaults and F shows values carried over from a file. The leading
// semicolon line must pass without being named as a problem.
constexpr const char kPresets[] = R"(; esiasetukset
[Asetukset]
Yhteysaika=15

[Tuote.F]
Kuvaus=Tutka: Suomi
Palvelu=https://openwms.example/geoserver/wms
Taso=Radar:suomi_dbz_eureffin
Projektio=EPSG:3067
Alue=-118331.366408,6335621.167014,875567.731907,7907751.537264
Koko=400x632
Väli=5
Lähdeviite=Ilmatieteen laitos
TaustaTaso=backgrounds:ne_background
TaustaPalvelu=https://view.example/geoserver/wms

[Tuote.D]
Kuvaus=Tutka: Saksa
Palvelu=https://maps.example/geoserver/dwd/wms
Versio=1.1.1
Taso=dwd:Niederschlagsradar
Projektio=EPSG:4326
Alue=2,45,18,57
Koko=640x480
)";

// Both files are called VERKKO.INI and differ only in their directory, the user's under windir and
// the presets under root. Each test builds its own workspace member, so nothing one test writes is
// read by another.
class SourcesTest : public ::testing::Test {
 protected:
  // Writes both files afresh before reading, so a result holds the products F and D from kPresets
  // as well, unless the user's text switches the presets off or spoils one of them.
  verkkohaku::Sources read(const std::string& user) {
    testsupport::writeFile(userFile(), user);
    testsupport::writeFile(presetFile(), kPresets);
    return verkkohaku::ReadSources(userFile().string(), presetFile().string());
  }
  fs::path userFile() const { return workspace_.windir() / "VERKKO.INI"; }
  fs::path presetFile() const { return workspace_.root() / "VERKKO.INI"; }

  testsupport::ScopedWorkspace workspace_;
};

// Section names, keys and the x in a size are written here in the other case on purpose:
// [tuote.f], koko, PALVELU and 200X316 must still land on the presets' product F.
TEST_F(SourcesTest, TheUsersFileWinsKeyByKeyOverThePresets) {
  const verkkohaku::Sources sources = read(
      "[Asetukset]\nJumiaika=3\n\n[tuote.f]\nkoko=200X316\nPALVELU=http://127.0.0.1:8080/wms\n\n"
      "[Tuote.W]\nKuvaus=Oma\nPalvelu=http://127.0.0.1:8080/wms\nTaso=tutka\nProjektio=EPSG:3067\nAlue=0,0,10,10\nKoko=10x10\n");
  // The streamed message is evaluated only when the assertion fails, so front() is not called on
  // an empty list.
  ASSERT_TRUE(sources.problems.empty()) << sources.problems.front().text;
  // F and D come from the presets; W stands in the user's file alone and needs no preset to build
  // on.
  ASSERT_EQ(sources.products.size(), 3u);
  const verkkohaku::Source* finland = sources.Find('f');
  ASSERT_NE(finland, nullptr);
  EXPECT_EQ(finland->data.service, "http://127.0.0.1:8080/wms");
  EXPECT_EQ(finland->width, 200);
  EXPECT_EQ(finland->height, 316);
  EXPECT_EQ(finland->data.layer, "Radar:suomi_dbz_eureffin");  // from the presets
  // The area stays text, so the digits are compared exactly as the file wrote them, with no
  // rounding through a number.
  EXPECT_EQ(finland->area, (std::vector<std::string>{"-118331.366408", "6335621.167014", "875567.731907", "7907751.537264"}));
  ASSERT_TRUE(finland->background);
  // The user's PALVELU replaces only the product's own service; the background keeps the address
  // given by TaustaPalvelu.
  EXPECT_EQ(finland->background->service, "https://view.example/geoserver/wms");
  EXPECT_EQ(sources.Find('D')->version, verkkohaku::WmsVersion::V111);
  // D names neither a format nor a step, so image/png and 5 minutes are the defaults.
  EXPECT_EQ(sources.Find('D')->format, "image/png");
  EXPECT_EQ(sources.Find('D')->stepMinutes, 5);
  EXPECT_FALSE(sources.Find('D')->background);
  EXPECT_EQ(sources.Find('W')->description, "Oma");
  // The general settings merge key by key too: 15 seconds comes from the presets, 3 from the
  // user's Jumiaika.
  EXPECT_EQ(sources.transfer.connectTimeout, std::chrono::seconds(15));
  EXPECT_EQ(sources.transfer.stallTimeout, std::chrono::seconds(3));
  EXPECT_NE(sources.transfer.userAgent.find("verkkohaku/"), std::string::npos);
}

// read() still writes the full preset file, so the empty product list is the work of
// Esiasetukset=0 alone, and having no products is not reported as a problem.
TEST_F(SourcesTest, PresetsCanBeLeftOutAltogether) {
  const verkkohaku::Sources sources = read("[Asetukset]\nEsiasetukset=0\n");
  EXPECT_TRUE(sources.products.empty());
  EXPECT_TRUE(sources.problems.empty());
}

// The user's lines for F are laid over a usable preset, while G exists only here and lacks
// required keys. The numbers beside the strings are the line numbers the problems must carry, so a
// line added in the middle shifts the expected table.
TEST_F(SourcesTest, EveryUnusableLineIsNamedWithItsFileAndLine) {
  const verkkohaku::Sources sources = read(
      "[Tuote.F]\n"            // 1
      "Alue=1,2,3\n"           // 2
      "Koko=400\n"             // 3
      "Versio=1.2\n"           // 4
      "Palvelu ftp://x/wms\n"  // 5
      "Muoto=image/tiff\n"     // 6
      "Väli=0\n"               // 7
      "[Tuote.XY]\n"           // 8
      "[Tuote.G]\n"            // 9
      "Palvelu=file:///etc\n"  // 10
      "Kuvaus=Gee\n");         // 11
  struct Expected {
    char letter;
    int line;
    const char* text;
  };
  const Expected expected[] = {
      {'F', 2, "Alue=1,2,3"}, {'F', 3, "Koko=400"},    {'F', 4, "Versio=1.2"}, {'F', 5, "Avain=arvo"},
      {'F', 6, "Muoto="},     {'F', 7, "Väli=0"},      {'?', 8, "Tuote."},     {'G', 10, "http"},
      {'G', 0, "Taso"},       {'G', 0, "Projektio"},
  };
  for (const Expected& e : expected) {
    const bool found = std::any_of(sources.problems.begin(), sources.problems.end(), [&](const verkkohaku::SourceProblem& p) {
      return p.letter == e.letter && p.line == e.line && p.text.find(e.text) != std::string::npos &&
             p.file == userFile().string();
    });
    EXPECT_TRUE(found) << e.letter << " line " << e.line << " " << e.text;
  }
  for (const verkkohaku::SourceProblem& problem : sources.problems) {
    if (problem.letter == 'G') {
      EXPECT_EQ(problem.description, "Gee");
    }
  }
  // An unusable user line takes F out altogether; it does not fall back to the preset's value. D,
  // which the user's file leaves alone, stays.
  EXPECT_EQ(sources.Find('F'), nullptr);
  EXPECT_EQ(sources.Find('G'), nullptr);
  EXPECT_NE(sources.Find('D'), nullptr);
}

// The presets the package installs: six products, each usable, over https, with the
// attribution its provider asks for and a map under the radars.
TEST(PresetsTest, TheInstalledPresetsAreUsable) {
  // The test writes no user file into this workspace, so the products come from the installed
  // presets.
  testsupport::ScopedWorkspace workspace;
  const verkkohaku::Sources sources = verkkohaku::ReadSources((workspace.windir() / "VERKKO.INI").string(),
                                                              std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/VERKKO.INI");
  EXPECT_TRUE(sources.problems.empty()) << sources.problems.front().text;
  std::string letters;
  for (const verkkohaku::Source& source : sources.products) {
    letters += source.letter;
    EXPECT_TRUE(source.data.service.starts_with("https://")) << source.letter;
    EXPECT_FALSE(source.attribution.empty()) << source.letter;
    EXPECT_FALSE(source.terms.empty()) << source.letter;
    // Compares two truths: a description without "Satelliitti" must have a background, and one
    // with it must have none.
    EXPECT_EQ(source.description.find("Satelliitti") == std::string::npos, source.background.has_value()) << source.letter;
  }
  // One string checks which letters there are, their order and that none comes twice.
  EXPECT_EQ(letters, "DEFMNV");
  EXPECT_EQ(sources.Find('F')->description, "Tutka: Suomi");
  EXPECT_EQ(sources.transfer.attempts, 3);
}

TEST(FetchListTest, TheWordsOrvikoWrites) {
  const verkkohaku::FetchList list = verkkohaku::ParseFetchList("A:99:0 B:99:0 ^:99:0 F:12:20270104120502 K:05:0 x:y:z Q:05:123 ");
  // Seven words go in and two cannot be read, which leaves five; the space at the end makes no
  // empty word. The assertion stops the test before items[3] and items[4] are indexed.
  ASSERT_EQ(list.items.size(), 5u);
  EXPECT_EQ(list.items[3].letter, 'F');
  EXPECT_EQ(list.items[3].count, 12);
  ASSERT_TRUE(list.items[3].newestReceived);
  // A third field of 0 means nothing has been received yet, so K has no time, while F's fourteen
  // digits give one.
  EXPECT_FALSE(list.items[4].newestReceived);
  EXPECT_NE(list.Find('f'), nullptr);
  EXPECT_NE(list.Find('^'), nullptr);
  // Q has a good letter and count, but 123 is no full time, so the whole word is set aside as it
  // was written.
  EXPECT_EQ(list.unreadWords, (std::vector<std::string>{"x:y:z", "Q:05:123"}));
  EXPECT_TRUE(verkkohaku::ParseFetchList("").items.empty());
}

}  // namespace
