/*
 * Checks the demo generator from three sides: pictures encoded to GIF and BMP are read back
 * through the reader libraries, the demodata program is run as a child process and the files it
 * leaves are examined, and AddServiceFrames is called directly. Each fixture owns a
 * ScopedWorkspace, so a test starts with empty Windows and working directories and a fixed time
 * zone, which the child process inherits. Tests that look for dated files pass a fixed time,
 * because file names, modification dates and ORVIKO.INI stamps are all derived from it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/dostime.h"
#include "platform/core/profile.h"
#include "readers/gifwriter/gifwriter.h"
#include "readers/tests/readertest.h"
#include "testsupport/localtime.h"
#include "testsupport/workspace.h"
#include "tools/demodata/bmpwriter.h"
#include "tools/demodata/demoproducts.h"
#include "tools/demodata/weatherscenes.h"

namespace {

namespace fs = std::filesystem;
using demodata::IndexedImage;

// A picture with `colours` palette entries whose pixels follow a pattern that is either
// smooth (long LZW strings) or noisy (the code table fills and restarts several times).
IndexedImage testPicture(int width, int height, int colours, bool noisy) {
  // Red equals the index, so no two of up to 256 entries are alike and a swapped entry shows up.
  // Green and blue only vary the bytes; i * 7 wraps modulo 256, for example entry 37 gives 259,
  // stored as 3.
  std::vector<demodata::Rgb> palette;
  for (int i = 0; i < colours; ++i)
    palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7)});
  IndexedImage image(width, height, palette);
  // A fixed seed and wrapping unsigned arithmetic give the same noise on every run, so a failure
  // can be repeated.
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      // The noise is taken from the upper half of the state, as the low bits of such a generator
      // repeat with short periods. The smooth pattern makes blocks 7 pixels wide and 5 high: (20,
      // 11) gives 2 + 2 = 4. Both are reduced modulo `colours`, so an index stays within the
      // palette.
      const int value = noisy ? static_cast<int>((state >> 16) % colours) : (x / 7 + y / 5) % colours;
      image.at(x, y) = static_cast<std::uint8_t>(value);
    }
  return image;
}

// The iterator pair carries the length, so zero bytes inside the picture file do not cut it short.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  testsupport::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Compares indices and palette separately, so a reader that renumbers colours fails even if the
// picture looks the same. An ASSERT here leaves only this helper, not the calling test; callers
// therefore make it their last step.
void expectSamePicture(const readertest::Dib& dib, const IndexedImage& image) {
  ASSERT_EQ(dib.header().biWidth, image.width);
  ASSERT_EQ(dib.header().biHeight, image.height);
  // Only the picture's own entries are compared; whatever the reader has beyond them in its colour
  // table is left open.
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    const demodata::Rgb& colour = image.palette[i];
    EXPECT_TRUE(readertest::SameColour(dib.colour(static_cast<int>(i)), colour.red, colour.green, colour.blue)) << "colour " << i;
  }
  // Counted first and checked once: a shifted row would otherwise print a failure for each of up
  // to 81920 pixels. Row 0 is the top one on both sides, so an upside-down result is caught too.
  int differing = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) differing += dib.pixel(x, y) != image.at(x, y);
  EXPECT_EQ(differing, 0);
}

// One picture for both round trips. `name` becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct PictureCase {
  const char* name;
  int width, height, colours;
  bool noisy;
};

// GoogleTest finds this by argument-dependent lookup and shows the name of a failing case; without
// it the struct would be printed as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class EncodedPictureTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  testsupport::ScopedWorkspace workspace_;
};

// The picture goes through a real file because the reader is given a path. The size is asserted
// inside the comparison before any pixel is touched.
TEST_P(EncodedPictureTest, GifReadsBackThroughGifpix) {
  const PictureCase& c = GetParam();
  const IndexedImage image = testPicture(c.width, c.height, c.colours, c.noisy);
  writeBytes(workspace_.cwd() / "P0000000.GIF", gifwriter::EncodeGif(image));
  readertest::LoadedReader reader("GIFPIX.DLL");
  ASSERT_TRUE(reader.loaded());
  const auto dib = reader.Read(workspace_.cwd() / "P0000000.GIF");
  ASSERT_TRUE(dib.has_value());
  expectSamePicture(*dib, image);
}

TEST_P(EncodedPictureTest, BmpReadsBackThroughBmppix) {
  const PictureCase& c = GetParam();
  const IndexedImage image = testPicture(c.width, c.height, c.colours, c.noisy);
  writeBytes(workspace_.cwd() / "P0000000.BMP", demodata::EncodeBmp(image));
  readertest::LoadedReader reader("BMPPIX.DLL");
  ASSERT_TRUE(reader.loaded());
  const auto dib = reader.Read(workspace_.cwd() / "P0000000.BMP");
  ASSERT_TRUE(dib.has_value());
  expectSamePicture(*dib, image);
}

// The widths also exercise the BMP rows' padding to 4 bytes: 1, 13 and 301 need three extra bytes
// each, 320 needs none.
INSTANTIATE_TEST_SUITE_P(Pictures, EncodedPictureTest,
                         ::testing::Values(PictureCase{"OnePixel", 1, 1, 2, false},
                                           PictureCase{"TwoColoursOddWidth", 13, 7, 2, true},
                                           PictureCase{"DemoPaletteSize", 320, 256, 68, false},
                                           PictureCase{"FullTableRestarts", 301, 211, 256, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Runs the program through the shell, which splits `arguments` at spaces; paths given here must
// not contain any. The result is the program's exit code, or -1 when it was ended by a signal or
// could not be started, so -1 never matches an expected code. Output is discarded: to see a
// message, run the command by hand.
int runGenerator(const std::string& arguments) {
  const std::string command = std::string(DEMODATA_PROGRAM) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing file, section or key reads as the empty default, the same as a key with no value. The
// tests use this to show that a section is absent.
std::string iniValue(const fs::path& ini, const char* section, const char* key) {
  return platform::ProfileString(section, key, "", ini.string().c_str());
}

// Counts one directory without its subdirectories, and the extension must match in case. A missing
// directory throws, which GoogleTest reports as a failure of the test.
int countFiles(const fs::path& dir, const std::string& extension) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) count += entry.path().extension() == extension;
  return count;
}

// The two directories are handed to the generator on its command line; they exist and are empty
// when a test begins.
class GeneratorTest : public ::testing::Test {
 protected:
  testsupport::ScopedWorkspace workspace_;
  fs::path windir() const { return workspace_.windir(); }
  fs::path work() const { return workspace_.cwd(); }
};

TEST_F(GeneratorTest, BuildsTheSeriesLayersAndCatalogue) {
  // 3 December 1995, 14:37 local time: the newest radar image is 14:20 and dated so.
  ASSERT_EQ(runGenerator("--time 199512031437 " + windir().string() + " " + work().string()), 0);

  // Four texts for twelve radar images: one frame in three has a report, while each of the eight
  // temperature frames below has one.
  EXPECT_EQ(countFiles(work() / "KUVAT/R", ".GIF"), 12);
  EXPECT_EQ(countFiles(work() / "KUVAT/R", ".TXT"), 4);
  EXPECT_EQ(countFiles(work() / "KUVAT/S", ".GIF"), 12);
  EXPECT_EQ(countFiles(work() / "KUVAT/T", ".BMP"), 8);
  EXPECT_EQ(countFiles(work() / "KUVAT/T", ".TXT"), 8);
  EXPECT_EQ(countFiles(work() / "KUVAT/P", ".PNG"), 12);
  for (const char* layer : {"TAUSTAT/TUTKA/KARTTA.BMP", "TAUSTAT/TUTKA/MAASTO.GIF", "EDUSTAT/TUTKA/RAJAT.GIF",
                            "EDUSTAT/TUTKA/RENKAAT.GIF", "TAUSTAT/SATEL/KARTTA.GIF", "EDUSTAT/SATEL/RAJAT.GIF",
                            "EDUSTAT/TUTKA/RAJAT.PNG"})
    EXPECT_TRUE(fs::exists(work() / layer)) << layer;
  // The bulletin is dated on a whole hour, 14:00 here. The name is letter, month, day, hour and
  // tens of minutes: A, 12, 03, 14, 0.
  EXPECT_TRUE(fs::exists(work() / "KUVAT/A/A1203140.TXT"));

  // At 14:37 the 14:30 step is only 7 minutes old, less than the delivery delay, so the newest
  // frame is 14:20 and its code ends in 142.
  const fs::path newest = work() / "KUVAT/R/R1203142.GIF";
  ASSERT_TRUE(fs::exists(newest));
  std::time_t modified = 0;
  ASSERT_TRUE(platform::FileModificationTime(newest.string(), modified));
  const std::tm local = platform::BreakDownTimeNoDst(modified);
  // tm_year counts from 1900, so 95 is 1995.
  EXPECT_EQ(local.tm_year, 95);
  EXPECT_EQ(local.tm_hour, 14);
  EXPECT_EQ(local.tm_min, 20);
  EXPECT_TRUE(fs::exists(work() / "KUVAT/R/R1203124.GIF"));  // the oldest, 110 minutes earlier

  const fs::path ini = windir() / "ORVIKO.INI";
  EXPECT_EQ(iniValue(ini, "Sarjat", "Lkm"), "5");
  EXPECT_EQ(iniValue(ini, "Sarja.PNG", "Väri"), "1");
  // The stamps replace the @P@, @R@ and @S@ markers of the template, so they must agree with the
  // newest file actually written for each letter. Satellite frames follow a different step, hence
  // 14:00 and not 14:20.
  EXPECT_EQ(iniValue(ini, "Hakemisto.P", "ViimeinenTiedosto"), "19951203142000");
  EXPECT_EQ(iniValue(ini, "Sarja.RAD", "Hakemisto"), "R");
  EXPECT_EQ(iniValue(ini, "Hakemisto.R", "ViimeinenTiedosto"), "19951203142000");
  EXPECT_EQ(iniValue(ini, "Hakemisto.S", "ViimeinenTiedosto"), "19951203140000");
  EXPECT_EQ(iniValue(ini, "Asetukset", "Esitystapa"), "Interaktiivinen");
}

// The products the catalogue dialog lists: the ordered ones and two that are not ordered yet,
// each with its information text.
TEST_F(GeneratorTest, WritesTheProductCatalogue) {
  ASSERT_EQ(runGenerator("--time 199512031437 " + windir().string() + " " + work().string()), 0);
  EXPECT_EQ(iniValue(windir() / "ORVIKO.INI", "Sarjat", "Luettelot"), "LUETTELO");
  const fs::path lists = work() / "LUETTELO";
  // P is not in this list: the PNG radar has no series name in its plan, and writeCatalogue skips
  // such products.
  for (const char* name : {"R", "S", "T", "K", "L"}) {
    EXPECT_TRUE(fs::is_regular_file(lists / name)) << name;
    // readFile gives an empty string for a file that cannot be opened, so this also fails when the
    // text is missing.
    EXPECT_FALSE(testsupport::readFile(lists / (std::string(name) + ".TXT")).empty()) << name;
  }
  const fs::path inland = lists / "K";
  EXPECT_EQ(iniValue(inland, "Tuote", "Tuote"), "SISA");
  EXPECT_EQ(iniValue(inland, "Osiot", "1"), "Sarja.SISA");
  EXPECT_EQ(iniValue(inland, "Sarja.SISA", "Hakemisto"), "K");
  EXPECT_EQ(iniValue(inland, "Sarja.SISA", "Kuvaus"), "Tutka: Sisämaa");
  EXPECT_EQ(iniValue(lists / "R", "Tuote", "Tuote"), "RAD");
  EXPECT_EQ(iniValue(windir() / "ORVIKO.INI", "Sarja.SISA", "Kuvaus"), "");  // not ordered yet
}

TEST_F(GeneratorTest, FramesAreReadableAndLayersMatchTheirSize) {
  ASSERT_EQ(runGenerator("--time 199512031437 " + windir().string() + " " + work().string()), 0);
  readertest::LoadedReader gif("GIFPIX.DLL");
  readertest::LoadedReader bmp("BMPPIX.DLL");
  ASSERT_TRUE(gif.loaded() && bmp.loaded());
  const auto frame = gif.Read(work() / "KUVAT/R/R1203142.GIF");
  const auto map = bmp.Read(work() / "TAUSTAT/TUTKA/KARTTA.BMP");
  const auto borders = gif.Read(work() / "EDUSTAT/TUTKA/RAJAT.GIF");
  const auto temperature = bmp.Read(work() / "KUVAT/T/T1203140.BMP");
  ASSERT_TRUE(frame && map && borders && temperature);
  // The temperature series names the same TUTKA map and borders as the radar in ORVIKO.INI, so its
  // frames must have the radar's size as well.
  for (const auto* dib : {&*map, &*borders, &*temperature}) {
    EXPECT_EQ(dib->header().biWidth, frame->header().biWidth);
    EXPECT_EQ(dib->header().biHeight, frame->header().biHeight);
  }
  // The key colour is entry 0, and a radar frame shows the map through most of its pixels.
  EXPECT_TRUE(readertest::SameColour(frame->colour(0), 0, 0, 0));
  int keyPixels = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 320; ++x) keyPixels += frame->pixel(x, y) == 0;
  // Of 81920 pixels more than 27306 must be key, or the map would be hidden; the upper bound
  // rejects a frame with no rain at all.
  EXPECT_GT(keyPixels, 320 * 256 / 3);
  EXPECT_LT(keyPixels, 320 * 256);
}

// The PNG series is white-keyed: where the GIF radar frame and overlay have their black key,
// the PNG ones are transparent, which PNGPIX turns into white.
TEST_F(GeneratorTest, PngFramesAndOverlayAreTransparentWhereTheGifOnesHaveTheKey) {
  ASSERT_EQ(runGenerator("--time 199512031437 " + windir().string() + " " + work().string()), 0);
  readertest::LoadedReader gif("GIFPIX.DLL");
  readertest::LoadedReader png("PNGPIX.DLL");
  ASSERT_TRUE(gif.loaded() && png.loaded());
  // Both files of a pair show the same scene: the frames are of the same 14:20 step, the overlays
  // of the same borders. The frame is a palette PNG and the overlay a truecolour one with alpha,
  // so both kinds of transparency are covered.
  const struct {
    const char* gifFile;
    const char* pngFile;
  } pairs[] = {{"KUVAT/R/R1203142.GIF", "KUVAT/P/P1203142.PNG"}, {"EDUSTAT/TUTKA/RAJAT.GIF", "EDUSTAT/TUTKA/RAJAT.PNG"}};
  for (const auto& pair : pairs) {
    const auto keyed = gif.Read(work() / pair.gifFile);
    const auto transparent = png.Read(work() / pair.pngFile);
    ASSERT_TRUE(keyed && transparent) << pair.pngFile;
    ASSERT_EQ(transparent->header().biWidth, keyed->header().biWidth);
    ASSERT_EQ(transparent->header().biHeight, keyed->header().biHeight);
    int white = 0;
    for (int y = 0; y < keyed->header().biHeight; ++y)
      for (int x = 0; x < keyed->header().biWidth; ++x) {
        // Colours are compared, not indices, since the palette PNGPIX builds need not number its
        // entries as the GIF does.
        const RGBQUAD k = keyed->colour(keyed->pixel(x, y));
        const RGBQUAD p = transparent->colour(transparent->pixel(x, y));
        const bool key = readertest::SameColour(k, 0, 0, 0);
        if (key) {
          // ASSERT stops at the first wrong pixel and names its place, instead of reporting every
          // one.
          ASSERT_TRUE(readertest::SameColour(p, 255, 255, 255)) << pair.pngFile << " " << x << "," << y;
          ++white;
        } else {
          ASSERT_TRUE(readertest::SameColour(p, k.rgbRed, k.rgbGreen, k.rgbBlue)) << pair.pngFile << " " << x << "," << y;
        }
      }
    // Without a single key pixel the loop would have proved nothing about transparency.
    EXPECT_GT(white, 0) << pair.pngFile;
  }
}

TEST_F(GeneratorTest, KeepsAnExistingCatalogueUnlessForced) {
  testsupport::writeFile(windir() / "ORVIKO.INI", "[Sarjat]\nLkm=0\n");
  // Exit code 1 is the refusal, distinct from 2 for a bad command line. No time is given, so only
  // values that do not depend on the clock are checked afterwards.
  EXPECT_EQ(runGenerator(windir().string() + " " + work().string()), 1);
  EXPECT_EQ(testsupport::readFile(windir() / "ORVIKO.INI"), "[Sarjat]\nLkm=0\n");
  EXPECT_EQ(runGenerator("--force " + windir().string() + " " + work().string()), 0);
  EXPECT_EQ(iniValue(windir() / "ORVIKO.INI", "Sarjat", "Lkm"), "5");
}

TEST_F(GeneratorTest, RejectsBadArguments) {
  // In order: no directories, one directory, a time of 10 digits instead of 12, month 13, and an
  // unknown option. All are refused while the options are parsed, before anything is written to a
  // or b.
  for (const char* arguments : {"", "onlyone", "--time 1995120314 a b", "--time 199513031437 a b", "--bogus a b"})
    EXPECT_EQ(runGenerator(arguments), 2) << arguments;
}

// The installation that fetches from the demo service: the modem program's settings and
// macros, the command that starts it, and the product catalogue of the service (ordered
// products and two not ordered yet, each with its information text) both in the
// installation and in the service's folder of catalogue files sent wrapped.
TEST_F(GeneratorTest, AnInstallationThatFetchesFromTheDemoService) {
  const fs::path macros = workspace_.root() / "macros";
  fs::create_directories(macros);
  testsupport::writeFile(macros / "haku.tmk", "QUIT\n");
  // Not created here: the generator must make the folder itself.
  const fs::path service = workspace_.root() / "service";
  ASSERT_EQ(runGenerator("--time 199512031437 --modem /tmp/demo-modem --macros " + macros.string() + " --service " +
                         service.string() + " " + windir().string() + " " + work().string()),
            0);
  const fs::path telvari = windir() / "TELVARI.INI";
  EXPECT_EQ(iniValue(telvari, "Config", "Port"), "/tmp/demo-modem");
  // The modem program gets an absolute path, while ORVIKO.INI keeps the relative SIIRTO; both must
  // mean the same directory.
  EXPECT_EQ(fs::path(iniValue(telvari, "Config", "Hakemisto")), fs::absolute(work() / "SIIRTO").lexically_normal());
  EXPECT_EQ(iniValue(windir() / "ORVIKO.INI", "Tietoliikenne", "Komento"), "telvari -mhaku.tmk");
  EXPECT_EQ(iniValue(windir() / "ORVIKO.INI", "Tietoliikenne", "Hakemisto"), "SIIRTO");
  EXPECT_EQ(testsupport::readFile(work() / "haku.tmk"), "QUIT\n");
  for (const char* letter : {"K", "L", "R", "S", "T"}) {
    const fs::path file = work() / "LUETTELO" / letter;
    const std::string series = iniValue(file, "Tuote", "Tuote");
    EXPECT_FALSE(series.empty()) << letter;
    // The letter that names the catalogue file is also the image directory of its series.
    EXPECT_EQ(iniValue(file, ("Sarja." + series).c_str(), "Hakemisto"), letter);
    EXPECT_FALSE(testsupport::readFile(work() / "LUETTELO" / (std::string(letter) + ".TXT")).empty()) << letter;
    // Comparing inside EXPECT_TRUE keeps whole files out of the failure message; the letter is
    // enough to find them.
    EXPECT_TRUE(testsupport::readFile(service / "KZ_LUETTELO" / letter) == testsupport::readFile(file)) << letter;
  }
  EXPECT_EQ(iniValue(work() / "LUETTELO/K", "Sarja.SISA", "Kuvaus"), "Tutka: Sisämaa");
  // Not ordered yet: no series in the catalogue, but its layers are there for when it is.
  EXPECT_EQ(iniValue(windir() / "ORVIKO.INI", "Sarja.SISA", "Kuvaus"), "");
  EXPECT_TRUE(fs::exists(work() / "TAUSTAT/SISA/KARTTA.BMP"));
}

// The web path of the demo: VERKKO.INI names the local test map service's products, and a
// later start with the service on another port writes that file alone.
TEST_F(GeneratorTest, AnInstallationThatFetchesFromTheWebToo) {
  ASSERT_EQ(runGenerator("--time 199512031437 --web http://127.0.0.1:8123 " + windir().string() + " " + work().string()), 0);
  const fs::path sources = windir() / "VERKKO.INI";
  EXPECT_EQ(iniValue(sources, "Asetukset", "Esiasetukset"), "0");
  // The address marker occurs several times in the template. Looking at products W and Y, first
  // and last, shows that it is replaced throughout and not just once.
  EXPECT_EQ(iniValue(sources, "Tuote.W", "Palvelu"), "http://127.0.0.1:8123/wms");
  EXPECT_EQ(iniValue(sources, "Tuote.W", "TaustaTaso"), "kartta");
  EXPECT_EQ(iniValue(sources, "Tuote.Y", "Palvelu"), "http://127.0.0.1:8123/mapserver");
  // A web address alone sets no fetch command; only --modem fills in Komento.
  EXPECT_EQ(iniValue(windir() / "ORVIKO.INI", "Tietoliikenne", "Komento"), "");
  const std::string catalogue = testsupport::readFile(windir() / "ORVIKO.INI");

  // Succeeds without --force although ORVIKO.INI exists, because --web-only never writes that
  // file. The comparison below takes the whole text, so even a changed time stamp would show.
  ASSERT_EQ(runGenerator("--web http://127.0.0.1:9456 --web-only " + windir().string() + " " + work().string()), 0);
  EXPECT_EQ(iniValue(sources, "Tuote.X", "Palvelu"), "http://127.0.0.1:9456/wms");
  EXPECT_EQ(testsupport::readFile(windir() / "ORVIKO.INI"), catalogue);
  // --web-only without an address has nothing to write and counts as a usage error.
  EXPECT_EQ(runGenerator("--web-only " + windir().string() + " " + work().string()), 2);
}

// Settings the user keeps as links stay links: the files they lead to take the new text, whole.
// Nothing but the finished files is left in the folders written.
TEST_F(GeneratorTest, SettingsKeptAsLinksStayLinks) {
  const fs::path kept = workspace_.root() / "kept" / "TELVARI.INI";
  fs::create_directories(kept.parent_path());
  // The old text is made much longer than the new one: if the file were overwritten in place
  // without being shortened, the dashes would remain at its end.
  testsupport::writeFile(kept, "[Config]\nPort=/dev/ttyS0\n;" + std::string(4000, '-') + "\n");
  fs::create_symlink(kept, windir() / "TELVARI.INI");
  ASSERT_EQ(runGenerator("--time 199512031437 --modem /tmp/demo-modem " + windir().string() + " " + work().string()), 0);
  EXPECT_TRUE(fs::is_symlink(windir() / "TELVARI.INI"));
  EXPECT_EQ(iniValue(kept, "Config", "Port"), "/tmp/demo-modem");
  EXPECT_EQ(testsupport::readFile(kept).find("----"), std::string::npos);
  // The folder of the link and the folder of its target are both searched, since a leftover could
  // lie in either.
  for (const fs::path& folder : {windir(), work() / "KUVAT/R", kept.parent_path()})
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// Each fetch from the demo service brings frames dated after the newest one the asker holds:
// every step up to the service's newest, at most the count asked for, and at least one.
TEST_F(GeneratorTest, TheDemoServiceMakesNewFramesAtEachFetch) {
  const fs::path folder = workspace_.root() / "service";
  fs::create_directories(folder);
  const std::time_t now = testsupport::LocalTime(1995, 12, 3, 14, 37);
  // "0" stands for an asker that holds nothing, and the folder is empty, so the count alone limits
  // the answer: 14:20, 14:10, 14:00, 13:50 and 13:40.
  EXPECT_EQ(demodata::AddServiceFrames(folder, 'R', 5, "0", now), 5);
  EXPECT_TRUE(fs::exists(folder / "R1203142.GIF"));  // 14:20, the newest a service has at 14:37
  EXPECT_TRUE(fs::exists(folder / "R1203134.GIF"));  // 13:40, the fifth
  // The asker already holds 14:20, the newest step due at 14:37, so no step is left to send. The
  // rule of at least one frame then yields the next step, 14:30, ahead of the usual delay.
  EXPECT_EQ(demodata::AddServiceFrames(folder, 'R', 5, "19951203142002", now), 1);
  EXPECT_TRUE(fs::exists(folder / "R1203143.GIF"));  // after what the asker holds
  EXPECT_EQ(demodata::AddServiceFrames(folder, 'K', 3, "0", now), 3);  // a product not ordered yet
  EXPECT_EQ(demodata::AddServiceFrames(folder, 'A', 5, "0", now), 0);  // no frames of bulletins
  std::time_t modified = 0;
  ASSERT_TRUE(platform::FileModificationTime((folder / "R1203143.GIF").string(), modified));
  // The date falls exactly on the step; the two odd seconds in the asker's stamp are not carried
  // over.
  EXPECT_EQ(modified, testsupport::LocalTime(1995, 12, 3, 14, 30));
}

}  // namespace
