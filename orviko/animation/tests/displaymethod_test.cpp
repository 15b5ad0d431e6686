/*
 * Checks how a display method is picked, first as a pure choice from given settings and screen
 * capabilities, then as read from ORVIKO.INI into the current method. The second test depends on
 * state shared between calls: the debug flag has to be set before the method is read.
 */
#include "orviko/animation/displaymethod.h"

#include "orviko/animation/tests/animationtest.h"

namespace {

TEST(ChooseDisplayMethod, FollowsTheScreenOrTheSettingsAndCorrectsWhatTheDriverCannotDo) {
  struct Case {
    const char* name;
    // With a first value of 0 the next two, zoom method and buffering, are ignored: {0, 1, 0, 1}
    // still gives method 0 with buffering.
    DrawingSettings settings;
    DisplayCapabilities display;
    DisplayMethod expected;
    // Holds the zoom method that was replaced. Empty means no correction, which differs from 0:
    // without DIB stretching, method 0 becomes 1 and this is 0.
    std::optional<int> correctedFrom;
  } cases[] = {
      {"built-in, 16-bit screen replicates", {0, 1, 0, 1}, {16, true, true}, {true, 0, true}, {}},
      {"built-in, 4-bit screen stretches", {0, 1, 0, 1}, {4, true, true}, {true, 0, false}, {}},
      {"settings used", {1, 1, 0, 1}, {32, true, true}, {false, 1, false}, {}},
      {"no bitmap stretching", {1, 1, 1, 1}, {8, false, true}, {true, 0, false}, 1},
      {"no DIB stretching", {1, 0, 1, 1}, {8, true, false}, {true, 1, false}, 0},
      {"not checked", {1, 1, 1, 0}, {8, false, true}, {true, 1, false}, {}},
  };
  for (const Case& c : cases) {
    const DisplayMethodChoice choice = ChooseDisplayMethod(c.settings, c.display);
    EXPECT_EQ(choice.method.buffering, c.expected.buffering) << c.name;
    EXPECT_EQ(choice.method.zoomMethod, c.expected.zoomMethod) << c.name;
    EXPECT_EQ(choice.method.replication, c.expected.replication) << c.name;
    EXPECT_EQ(choice.correctedFrom, c.correctedFrom) << c.name;
  }
}

class DisplayMethodTest : public animationtest::AnimationTest {};

TEST_F(DisplayMethodTest, IsReadFromTheDrawingSectionAndShownInDebugMode) {
  testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                         "[Asetukset]\nDebug=1\n[PiirtoTapa]\nOptimointi=1\nZoomausTapa=1\n"
                         "Puskurointi=0\n");
  ReadDebugFlag();
  ReadDisplayMethod();
  EXPECT_FALSE(CurrentDisplayMethod().buffering);
  EXPECT_EQ(CurrentDisplayMethod().zoomMethod, 1);
  EXPECT_FALSE(CurrentDisplayMethod().replication);
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text, "Zoomaustapa: 1\nPuskurointi: 0");

  // The INI file is unchanged, so the Puskurointi=0 in it has no effect once debug is off.
  SetDebug(false);
  ReadDisplayMethod();
  EXPECT_TRUE(CurrentDisplayMethod().buffering);
  EXPECT_TRUE(CurrentDisplayMethod().replication);
  EXPECT_EQ(messages_.Count(), 1);
}

}  // namespace
