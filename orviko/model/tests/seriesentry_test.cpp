// One series as shown: its frames from the image directory, the selection of the newest
// frames, refreshing, saving and copying.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "orviko/model/catalogue.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/tests/configfixture.h"

namespace {

using configtest::ConfigTest;
using testsupport::LocalTime;
using configtest::setFileTime;

// The last three keys name the root directories. A series adds its own directory to them, so
// Hakemisto=S under Kuvat=KUVAT gives ./KUVAT/S.
constexpr const char* kCatalogue =
    "[Sarjat]\nLkm=1\nSarja1=SAT\nKuvat=KUVAT\nTaustat=TAUSTAT\nEdustat=EDUSTAT\n";

// Writes a catalogue with one series and fills its image directory. makeImages adds to what is
// there and writes the same names again, so a larger count later in a test stands for new images
// arriving.
class SeriesEntryTest : public ConfigTest {
 protected:
  // `count` images of series SAT, one every ten minutes of 5 December 1995 from 00:00.
  void makeImages(int count) {
    for (int i = 0; i < count; ++i) {
      // 144 images make a day, so 200 run on into the 6th. The name has room for one digit of the
      // day here, which holds for up to 720 images.
      const std::string day = std::to_string(5 + i / 144);
      // Adding 100 and dropping the first digit pads the hour to two digits: 7 gives 107 and then
      // 07.
      const std::string hour = std::to_string(100 + (i / 6) % 24).substr(1);
      // The last digit counts tens of minutes: image 2 is S1205002.GIF, taken at 00:20.
      const std::string name = "S120" + day + hour + std::to_string(i % 6) + ".GIF";
      // Each file gets the same time, so the order of the frames has to come from the names.
      setFileTime(makeFile("KUVAT/S/" + name), LocalTime(1995, 12, 5));
    }
  }
  // `keys` continue the section of SAT, so they must come before `settings`, which opens a section
  // of its own.
  void writeSeries(const std::string& keys, const std::string& settings = "") {
    writeConfig(std::string(kCatalogue) + "[Sarja.SAT]\nKuvaus=Satelliitti\nHakemisto=S\n" +
                keys + settings);
  }
  static std::string selection(const FrameList& frames) {
    std::string marks;
    for (int i = 0; i < frames.count; ++i) marks += frames.frames[i]->selected ? '+' : '-';
    return marks;
  }
};

TEST_F(SeriesEntryTest, LoadFramesReadsDirectoriesLayersAndFilesOldestFirst) {
  writeSeries("Taustat=S\nPohja=MAA.GIF\nPäällys=RAJAT.GIF\nVäri=1\n");
  makeImages(3);
  // A file with the time of the first image but another ending must not become a frame.
  makeFile("KUVAT/S/S1205000.TXT");
  const FrameList frames = LoadFrames("SAT");
  EXPECT_STREQ(frames.imageDirectory.Text(), "./KUVAT/S");
  EXPECT_STREQ(frames.backgroundDirectory.Text(), "./TAUSTAT/S");
  EXPECT_STREQ(frames.foregroundDirectory.Text(), "./EDUSTAT/S");
  EXPECT_STREQ(frames.backgroundLayer.Text(), "MAA.GIF");
  EXPECT_STREQ(frames.foregroundLayer.Text(), "RAJAT.GIF");
  EXPECT_TRUE(frames.colourLayers);
  ASSERT_EQ(frames.count, 3);
  EXPECT_STREQ(frames.frames[0]->fileName.Text(), "S1205000.GIF");
  EXPECT_STREQ(frames.frames[2]->fileName.Text(), "S1205002.GIF");
  EXPECT_EQ(frames.frames[2]->imageTime.tm_min, 20);
  EXPECT_EQ(frames.frames[2]->imageTime.tm_mday, 5);
  EXPECT_EQ(selection(frames), "+++");
  // The place after the last frame can be read and holds null.
  EXPECT_EQ(frames.frames[3], nullptr);
}

TEST_F(SeriesEntryTest, AMissingDirectoryGivesNoFrames) {
  writeSeries("");
  EXPECT_EQ(LoadFrames("SAT").count, 0);
  EXPECT_EQ(LoadFrames("NOSUCH").count, 0);
}

// A series whose directory (or layer) the catalogue names outside the store, as a file from
// the service once could, lists nothing there and takes no layer from there.
TEST_F(SeriesEntryTest, NothingOutsideTheStoreIsListedOrTakenAsALayer) {
  makeFile("ULKO/S1205000.GIF");
  // An image in the root itself: an empty directory name or a single point, if followed, would
  // find it and count 1 instead of 0.
  makeFile("KUVAT/S1205000.GIF");
  const std::string outside = (workspace_.cwd() / "ULKO").string();
  for (const std::string& directory : {std::string("../ULKO"), std::string("..\\ULKO"), outside, std::string(""),
                                       std::string("."), std::string("S/../../ULKO")}) {
    writeConfig(std::string(kCatalogue) + "[Sarja.SAT]\nKuvaus=Satelliitti\nHakemisto=" + directory + "\n");
    EXPECT_EQ(LoadFrames("SAT").count, 0) << directory;
    EXPECT_EQ(ListSeriesImages(SeriesImageDir("SAT").Text(), nullptr), 0) << directory;
  }
  const struct {
    const char* layers;
    // Holds for both layers of a case. No MAA.GIF is made in this test, so a layer is taken by its
    // name without the file being there; a refused one reads as an empty text.
    bool taken;
  } cases[] = {
      {"Taustat=S\nPohja=MAA.GIF\nPäällys=MAA.GIF\n", true},
      {"Pohja=MAA.GIF\nPäällys=MAA.GIF\n", true},
      {"Taustat=../../ULKO\nPohja=MAA.GIF\nPäällys=MAA.GIF\n", false},
      {"Taustat=S\nPohja=../../../ULKO/MAA.GIF\nPäällys=/etc/MAA.GIF\n", false},
  };
  for (const auto& c : cases) {
    writeSeries(c.layers);
    const FrameList frames = LoadFrames("SAT");
    EXPECT_EQ(*frames.backgroundLayer.Text() != '\0', c.taken) << c.layers;
    EXPECT_EQ(*frames.foregroundLayer.Text() != '\0', c.taken) << c.layers;
  }
}

TEST_F(SeriesEntryTest, SelectNewestByMode) {
  writeSeries("");
  makeImages(5);
  FrameList frames = LoadFrames("SAT");
  const struct {
    ShowMode mode;
    int n;
    int nAfter;
    const char* marks;
  } cases[] = {
      {ShowMode::All, 2, 5, "+++++"},   {ShowMode::Newest, 2, 2, "---++"},
      {ShowMode::Newest, 0, 0, "-----"}, {ShowMode::Newest, 9, 9, "+++++"},
      {ShowMode::Chosen, 3, 0, "-----"},
  };
  for (const auto& c : cases) {
    // SelectNewest changes n, so it gets a copy. All sets it to the number of frames, Newest
    // leaves it alone, even 9 for five frames, and Chosen sets it to 0.
    int n = c.n;
    // One list serves the cases in turn, so each call has to replace the marks left by the one
    // before.
    SelectNewest(frames, c.mode, n);
    EXPECT_EQ(n, c.nAfter);
    EXPECT_EQ(selection(frames), c.marks);
    EXPECT_EQ(CountSelected(frames), static_cast<int>(std::count(
                                         c.marks, c.marks + 5, '+')));
  }
}

TEST_F(SeriesEntryTest, ConstructionReadsTheSettings) {
  makeImages(20);
  writeSeries("Näytä=5\nKoko=2\nIkkuna=1\nTeksti=1\nViive=45000\nZoom=4\nZoomX=120\n"
              "ZoomY=80\nAuto=1\n");
  SeriesEntry entry("SAT");
  EXPECT_STREQ(entry.identifier.Text(), "SAT");
  EXPECT_STREQ(entry.description.Text(), "Satelliitti");
  // Näytä=5 sets two fields, the mode Newest and the count 5. Of 20 frames that selects 15 to 19,
  // so 14 is the newest one left out.
  EXPECT_EQ(entry.showMode, ShowMode::Newest);
  EXPECT_EQ(entry.newestCount, 5);
  EXPECT_EQ(CountSelected(entry.frames), 5);
  EXPECT_TRUE(entry.frames.frames[19]->selected);
  EXPECT_FALSE(entry.frames.frames[14]->selected);
  EXPECT_EQ(entry.size, 2);
  EXPECT_EQ(entry.twoWindows, 1);
  EXPECT_EQ(entry.textWindow, 1);
  EXPECT_EQ(entry.interval, 30000);
  EXPECT_EQ(entry.zoom, 4);
  EXPECT_EQ(entry.zoomX, 120);
  EXPECT_EQ(entry.zoomY, 80);
  EXPECT_EQ(entry.autoStart, 1);

  writeSeries("");
  SeriesEntry defaults("SAT");
  EXPECT_EQ(defaults.showMode, ShowMode::All);
  EXPECT_EQ(defaults.newestCount, 20);
  EXPECT_EQ(CountSelected(defaults.frames), 20);
  EXPECT_EQ(defaults.size, 1);
  EXPECT_EQ(defaults.interval, 1000);
  EXPECT_EQ(defaults.zoom, 1);
  EXPECT_EQ(defaults.zoomX, 1);
  EXPECT_EQ(defaults.autoStart, 0);
}

// A size or interval out of range is used held to the range, and stays in the file as it was
// set until it is changed; saved as another series, the values used are written.
TEST_F(SeriesEntryTest, DamagedSettingsReadAsUsableValuesAndStayAsSet) {
  writeSeries("Koko=3\nViive=-20\n");
  SeriesEntry entry("SAT");
  // 3 falls back to 1, the size used when the key is missing, and not to the nearest usable size,
  // 2.
  EXPECT_EQ(entry.size, 1);
  // -20 is 65516 as an unsigned 16-bit number, which is then held to 30000.
  EXPECT_EQ(entry.interval, 30000);  // read as unsigned, like any interval above the limit
  const auto stored = [](const char* series, const char* key) {
    return std::string(ProfileFile().GetText(series, key, "-").Text());
  };
  // Nothing was changed since loading, so Save must leave the stored 3 and -20 and not write the 1
  // and 30000 in use.
  entry.Save();
  EXPECT_EQ(stored("Sarja.SAT", "Koko"), "3");
  EXPECT_EQ(stored("Sarja.SAT", "Viive"), "-20");
  entry.size = 2;
  entry.Save();
  EXPECT_EQ(stored("Sarja.SAT", "Koko"), "2");
  EXPECT_EQ(stored("Sarja.SAT", "Viive"), "-20");
  // The identifier names the section that Save writes. The new section has no earlier values to
  // keep, so the interval goes in as the 30000 in use.
  entry.identifier.Assign("USER1");
  entry.Save();
  EXPECT_EQ(stored("Sarja.USER1", "Koko"), "2");
  EXPECT_EQ(stored("Sarja.USER1", "Viive"), "30000");
}

TEST_F(SeriesEntryTest, RefreshSelectsUpToTheImageLimit) {
  makeImages(20);
  // The smaller of two counts wins, the show mode's n and Kuvamäärä: 150 against a limit of 100
  // selects 100, and 5 with no limit selects 5.
  const struct {
    const char* keys;
    const char* settings;
    int images;
    int selected;
  } cases[] = {
      {"", "", 200, 100},                                  // no Kuvamäärä: 100
      {"", "[Asetukset]\nKuvamäärä=0\n", 200, 200},        // no limit
      {"", "[Asetukset]\nKuvamäärä=30\n", 200, 30},
      {"", "[Asetukset]\nKuvamäärä=-5\n", 200, 100},      // damaged: as not set
      {"Näytä=5\n", "[Asetukset]\nKuvamäärä=0\n", 200, 5},  // the show mode's n
      {"Näytä=150\n", "", 200, 100},
  };
  for (const auto& c : cases) {
    writeSeries(c.keys, c.settings);
    SeriesEntry entry("SAT");
    makeImages(c.images);
    entry.Refresh();
    EXPECT_EQ(entry.frames.count, c.images) << c.keys << c.settings;
    EXPECT_EQ(CountSelected(entry.frames), c.selected) << c.keys << c.settings;
    // The limit has to drop frames from the old end: with 30 of 200, frames 170 to 199 are the
    // ones selected.
    EXPECT_TRUE(entry.frames.frames[c.images - 1]->selected);
  }
}

TEST_F(SeriesEntryTest, RefreshKeepsFramesChosenOneByOne) {
  makeImages(4);
  writeSeries("");
  SeriesEntry entry("SAT");
  // In this mode Refresh leaves the list alone: the four later images are not taken in, and the
  // frame switched off stays off.
  entry.showMode = ShowMode::Chosen;
  entry.frames.frames[1]->selected = false;
  makeImages(8);
  entry.Refresh();
  EXPECT_EQ(entry.frames.count, 4);
  EXPECT_EQ(selection(entry.frames), "+-++");
}

TEST_F(SeriesEntryTest, SaveRoundTrip) {
  makeImages(6);
  const struct {
    ShowMode mode;
    int n;
    // Which frames were chosen one by one is not stored, just how many: Chosen with 2 is written
    // as Näytä=2 and loads as Newest with 2.
    ShowMode modeAfter;
    int nAfter;
  } cases[] = {
      {ShowMode::All, 6, ShowMode::All, 6},
      {ShowMode::Newest, 3, ShowMode::Newest, 3},
      {ShowMode::Chosen, 2, ShowMode::Newest, 2},
  };
  for (const auto& c : cases) {
    writeSeries("Taustat=S\nPohja=MAA.GIF\n");
    SeriesEntry entry("SAT");
    entry.description.Assign("Uusi kuvaus");
    entry.showMode = c.mode;
    entry.newestCount = c.n;
    entry.size = 2;
    entry.twoWindows = 1;
    entry.textWindow = 1;
    entry.zoom = 8;
    entry.zoomX = 310;
    entry.zoomY = 5;
    entry.autoStart = 1;
    entry.interval = 2500;
    entry.frames.foregroundLayer.Assign("RAJAT.GIF");
    entry.Save();

    const SeriesEntry loaded("SAT");
    EXPECT_STREQ(loaded.description.Text(), "Uusi kuvaus");
    EXPECT_EQ(loaded.showMode, c.modeAfter);
    EXPECT_EQ(loaded.newestCount, c.nAfter);
    EXPECT_EQ(loaded.size, 2);
    EXPECT_EQ(loaded.twoWindows, 1);
    EXPECT_EQ(loaded.textWindow, 1);
    EXPECT_EQ(loaded.zoom, 8);
    EXPECT_EQ(loaded.zoomX, 310);
    EXPECT_EQ(loaded.zoomY, 5);
    EXPECT_EQ(loaded.autoStart, 1);
    EXPECT_EQ(loaded.interval, 2500);
    EXPECT_STREQ(loaded.frames.imageDirectory.Text(), "./KUVAT/S");
    EXPECT_STREQ(loaded.frames.backgroundDirectory.Text(), "./TAUSTAT/S");
    EXPECT_STREQ(loaded.frames.backgroundLayer.Text(), "MAA.GIF");
    EXPECT_STREQ(loaded.frames.foregroundLayer.Text(), "RAJAT.GIF");
  }
  // Keys in the order they are written; Väri is never written.
  EXPECT_EQ(config().substr(config().find("[Sarja.SAT]")),
            "[Sarja.SAT]\nKuvaus=Uusi kuvaus\nHakemisto=S\nTaustat=S\nPohja=MAA.GIF\n"
            "Päällys=RAJAT.GIF\nNäytä=2\nKoko=2\nIkkuna=1\nTeksti=1\nZoom=8\nZoomX=310\n"
            "ZoomY=5\nAuto=1\nViive=2500\n");
}

TEST_F(SeriesEntryTest, CopiesAreDeep) {
  makeImages(3);
  writeSeries("");
  SeriesEntry original("SAT");
  SeriesEntry copy = original;
  copy.frames.frames[0]->selected = false;
  // The frames are held through pointers. If copying a list copied just the pointers, this change
  // would show in the original.
  copy.frames.frames[1]->fileName.Assign("OTHER.GIF");
  copy.description.Assign("Muu");
  EXPECT_TRUE(original.frames.frames[0]->selected);
  EXPECT_STREQ(original.frames.frames[1]->fileName.Text(), "S1205001.GIF");
  EXPECT_STREQ(original.description.Text(), "Satelliitti");
  copy = original;
  EXPECT_TRUE(copy.frames.frames[0]->selected);
  // Assignment has to make new frames as well; equal pointers would mean that the two lists share
  // one.
  EXPECT_NE(copy.frames.frames[0].get(), original.frames.frames[0].get());
}

TEST_F(SeriesEntryTest, ABrokenFrameListIsReportedAndRepaired) {
  makeImages(3);
  writeSeries("");
  FrameList broken = LoadFrames("SAT");
  // The count stays 3 while the second pointer is null, so code that goes by the count meets a
  // null pointer inside the list.
  broken.frames[1].reset();  // a hole inside the count

  // Copying finds the hole and reports it once through the message display, then carries on with
  // the frames after it.
  const FrameList copy(broken);
  ASSERT_EQ(shown_.Count(), 1);
  const std::string& shown = shown_.Messages()[0].text;
  EXPECT_NE(shown.find("Ohjelman sisäinen virhe!"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ANIMATIO"), std::string::npos) << shown;
  ASSERT_EQ(copy.count, 3);
  ASSERT_NE(copy.frames[1], nullptr);  // the missing frame copies as an empty one
  EXPECT_STREQ(copy.frames[1]->fileName.Text(), "");
  EXPECT_STREQ(copy.frames[2]->fileName.Text(), "S1205002.GIF");

  // Repaired, the list is destroyed without a report.
  broken.frames[1] = std::make_unique<FrameEntry>();
}

}  // namespace
