// The presentation modes: what the mode flags say, which commands each mode grays or
// ignores, and which copy of the program fetches.
#include <QAbstractButton>
#include <QDialog>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/model/modeflags.h"
#include "orviko/widgets/buttonbar.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/bitmapbutton.h"
#include "testsupport/modaldriver.h"

namespace {

namespace mc = commandnumber;
using mainwindowtest::MainWindowTest;
using mainwindowtest::SeriesSpec;

// One row of the decision table: the four arguments passed to DecideMode, then what it must
// return. The seven flags are checked by position, so their order has to match the array built
// from ModeFlags in the test.
struct ModeCase {
  const char* mode;
  int displayOnly;
  const char* command;
  bool first;
  // Expected: Interactive, InteractiveLocal, InteractiveFetch, NotMacro, InteractiveFirst,
  // FetchOnRequest, Macro, then AutoFetch and CanFetch.
  bool flags[7];
  bool autoFetch;
  // This needs autoFetch and a non-empty transfer command as well. In the second row the first
  // copy has an empty command, so autoFetch is true and canFetch false.
  bool canFetch;
};

class DecideModeTest : public widgetstest::WidgetsTest {};

// Two rows to trace: the interactive first copy with a command sets each flag but Macro; with
// display-only 1 it keeps Interactive, NotMacro and InteractiveFirst and loses the three others
// along with fetching.
TEST_F(DecideModeTest, FlagsFollowModeCopyDisplayOnlyAndCommand) {
  const ModeCase cases[] = {
      {"Interaktiivinen", 0, "telvari -m HAKU.TMK", true, {1, 1, 1, 1, 1, 1, 0}, true, true},
      {"Interaktiivinen", 0, "", true, {1, 1, 0, 1, 1, 0, 0}, true, false},
      {"Interaktiivinen", 1, "telvari -m HAKU.TMK", true, {1, 0, 0, 1, 1, 0, 0}, false, false},
      {"Interaktiivinen", 0, "telvari -m HAKU.TMK", false, {0, 0, 0, 1, 0, 0, 0}, false, false},
      {"Rajoitettu", 0, "telvari -m HAKU.TMK", true, {0, 0, 0, 1, 0, 0, 0}, true, true},
      {"Makro", 0, "telvari -m HAKU.TMK", true, {0, 0, 0, 0, 0, 0, 1}, true, true},
      {"Makro", 0, "telvari -m HAKU.TMK", false, {0, 0, 0, 0, 0, 0, 1}, false, false},
      // Names are compared exactly: anything else is the restricted mode.
      {"interaktiivinen", 0, "telvari -m HAKU.TMK", true, {0, 0, 0, 1, 0, 0, 0}, true, true},
      {"Makro ", 0, "telvari", true, {0, 0, 0, 1, 0, 0, 0}, true, true},
      {"", 0, "", true, {0, 0, 0, 1, 0, 0, 0}, true, false},
  };
  for (const ModeCase& c : cases) {
    const PresentationMode decided = DecideMode(c.mode, c.displayOnly, c.command, c.first);
    const ModeFlags& f = decided.flags;
    // Same order as ModeCase::flags. An entry moved here without moving the columns would compare
    // the wrong pair, and the index in the failure message would point to the wrong flag.
    const bool actual[7] = {f.Interactive, f.InteractiveLocal, f.InteractiveFetch, f.NotMacro,
                            f.InteractiveFirst, f.FetchOnRequest, f.Macro};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(actual[i], c.flags[i]) << c.mode << " flag " << i << " first " << c.first;
    EXPECT_EQ(decided.autoFetch, c.autoFetch) << c.mode;
    EXPECT_EQ(decided.canFetch, c.canFetch) << c.mode;
  }
}

// This test writes no catalogue, so there is no mode and no command to be read. The argument makes
// this a first copy, which is why autoFetch still holds.
TEST_F(DecideModeTest, AnAbsentModeIsTheRestrictedOne) {
  const PresentationMode decided = ReadPresentationMode(true);
  EXPECT_FALSE(decided.flags.Interactive);
  EXPECT_TRUE(decided.flags.NotMacro);
  EXPECT_FALSE(decided.flags.FetchOnRequest);
  EXPECT_TRUE(decided.autoFetch);
  EXPECT_FALSE(decided.canFetch);  // no transfer command
}

class ModesTest : public MainWindowTest {
 protected:
  // The settings go in front of the transfer section, so they must be empty or end in a newline,
  // or the section header would run into the last value. With the command written here, a grayed
  // fetch item comes from the mode, the copy or display-only.
  void catalogue(const std::string& settings) {
    writeCatalogue({{"RAD", "R", "Tutka", 3}}, settings + "[Tietoliikenne]\nKomento=telvari -m HAKU.TMK\n");
  }
};

struct MenuCase {
  const char* settings;
  bool fetchNow, select, catalogue, programSettings;
  bool macroTimer;
  bool messagesAllowed;
};

// Empty settings, the restricted mode and an unknown name give the same row. Macro mode is the one
// case that grays selection, catalogue and settings, runs the macro timer and forbids messages.
TEST_F(ModesTest, EachModeGraysItsItemsAndRunsItsTimers) {
  const MenuCase cases[] = {
      {"", false, true, true, true, false, true},
      {"[Asetukset]\nEsitystapa=Rajoitettu\n", false, true, true, true, false, true},
      {"[Asetukset]\nEsitystapa=Interaktiivinen\n", true, true, true, true, false, true},
      {"[Asetukset]\nEsitystapa=Makro\nAloitus=RAD\n", false, false, false, false, true, false},
      {"[Asetukset]\nEsitystapa=Jotain muuta\n", false, true, true, true, false, true},
  };
  for (const MenuCase& c : cases) {
    catalogue(c.settings);
    ZEFAppMain& window = open("RAD");
    EXPECT_EQ(menuEnabled(window, mc::kFetchNow), c.fetchNow) << c.settings;
    EXPECT_EQ(menuEnabled(window, mc::kSelectSeries), c.select) << c.settings;
    EXPECT_EQ(menuEnabled(window, mc::kProductCatalogue), c.catalogue) << c.settings;
    EXPECT_EQ(menuEnabled(window, mc::kProgramSettings), c.programSettings) << c.settings;
    EXPECT_EQ(window.MacroTimerId() != 0, c.macroTimer) << c.settings;
    EXPECT_EQ(MessagesAllowed(), c.messagesAllowed) << c.settings;
    // Automatic fetching runs in every mode of the first copy.
    EXPECT_TRUE(window.FetchTimerRunning()) << c.settings;
    // Ends this window before the next case. While it stood, the next one would open as a second
    // copy, and the fetch timer expected in each case would not run.
    windows_.clear();
  }
}

TEST_F(ModesTest, RestrictedModeByDefaultLetsPlaybackWork) {
  catalogue("");
  ZEFAppMain& window = open("RAD");
  EXPECT_FALSE(window.Flags().Interactive);
  press(window, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(window.Animator()->PlaybackDirection(), ZEFAppAnimator::kForwards);
  EXPECT_EQ(window.ActionsBar()->SelectedButton(), mc::kPlayForwards);
  press(window, Qt::Key_Space);
  EXPECT_EQ(window.Animator()->PlaybackDirection(), 0);
  EXPECT_EQ(window.ActionsBar()->SelectedButton(), mc::kStop);
  window.ActionsBar()->Button(mc::kFirstFrame)->click();
  settle();
  EXPECT_EQ(window.Animator()->Series()->Current(), 1);
  EXPECT_EQ(window.ActionsBar()->SelectedButton(), mc::kFirstFrame);
}

TEST_F(ModesTest, MacroModeIgnoresPlaybackAndTheDialogKeys) {
  // Aika0=1 gives the start item one second, so the single tick sent below uses it up and moves on
  // to Sarja1. The tick matters because an ignored stop key can be told from an obeyed one only
  // while something plays.
  catalogue("[Asetukset]\nEsitystapa=Makro\nAloitus=RAD\n[Makro]\nAika0=1\nSarja1=RAD\n");
  ZEFAppMain& window = open("RAD");
  window.Timer(window.MacroTimerId());  // the presentation starts playing RAD
  settle();
  ASSERT_EQ(window.Animator()->PlaybackDirection(), ZEFAppAnimator::kForwards);
  // Kept because an ignored click must also leave the selected button as it was, not just the
  // playback.
  const int selected = window.ActionsBar()->SelectedButton();

  press(window, Qt::Key_Space);
  press(window, Qt::Key_Left, Qt::AltModifier);
  window.ActionsBar()->Button(mc::kStop)->click();
  window.ActionsBar()->Button(mc::kLastFrame)->click();
  settle();
  EXPECT_EQ(window.Animator()->PlaybackDirection(), ZEFAppAnimator::kForwards);
  EXPECT_EQ(window.ActionsBar()->SelectedButton(), selected);

  const int shownBefore = messages_.Count();
  for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F9}) press(window, key);
  window.Command(mc::kSelectSeries, 0);  // even sent directly, the grayed command does nothing
  // Gives a dialog opened from the event queue time to appear, so that the check for none is not
  // made too early.
  QTest::qWait(50);
  EXPECT_TRUE(testsupport::VisibleWindowsOf<QDialog>().empty());
  EXPECT_EQ(messages_.Count(), shownBefore);
}

TEST_F(ModesTest, ASecondCopyShowsButNeverFetches) {
  catalogue("[Asetukset]\nEsitystapa=Interaktiivinen\n");
  ZEFAppMain& first = open("RAD");
  ZEFAppMain& second = open("RAD");  // joins the rendezvous while the first holds it
  EXPECT_TRUE(first.FirstInstance());
  EXPECT_TRUE(first.FetchTimerRunning());
  EXPECT_TRUE(menuEnabled(first, mc::kFetchNow));
  EXPECT_FALSE(second.FirstInstance());
  EXPECT_FALSE(second.AutoFetch());
  EXPECT_FALSE(second.FetchTimerRunning());
  EXPECT_FALSE(menuEnabled(second, mc::kFetchNow));
  EXPECT_FALSE(second.Flags().Interactive);
  EXPECT_EQ(second.Animator()->Series()->Count(), 3);  // it shows all the same
}

TEST_F(ModesTest, ACopyToldOfAnEarlierOneDoesNotFetchEither) {
  catalogue("[Asetukset]\nEsitystapa=Interaktiivinen\n");
  ZEFAppMain& window = open("RAD", false);
  EXPECT_FALSE(window.FirstInstance());
  EXPECT_FALSE(window.FetchTimerRunning());
  EXPECT_FALSE(menuEnabled(window, mc::kFetchNow));
}

// Without XDG_RUNTIME_DIR the copies meet below the temporary folder. A folder there that
// anyone could have made is passed over for a private one beside it, and this copy fetches;
// where no private folder can be had (the temporary folder is a file), it shows but never
// fetches.
TEST_F(ModesTest, OnlyAPrivateFolderOfRunningCopiesLetsTheCopyFetch) {
  catalogue("[Asetukset]\nEsitystapa=Interaktiivinen\n");
  unsetenv("XDG_RUNTIME_DIR");
  const auto temporary = workspace_.root() / "tmp";
  // The name ends in the user id, for example pilvikko-1000 for user 1000. It has to match the
  // folder the program looks for, or the passing over would not be tested.
  const auto unsafe = temporary / ("pilvikko-" + std::to_string(getuid()));
  std::filesystem::create_directories(unsafe);
  // Set explicitly, since create_directories leaves the mode to the process's umask, which usually
  // takes write permission from others.
  std::filesystem::permissions(unsafe, std::filesystem::perms::all);
  const auto notAFolder = workspace_.root() / "file";
  testsupport::writeFile(notAFolder, "x");
  struct Case {
    const char* what;
    std::filesystem::path temporary;
    bool fetches;
  };
  const Case cases[] = {{"an unsafe folder", temporary, true}, {"no folder to be had", notAFolder, false}};
  for (const Case& c : cases) {
    // Set only while the window opens, which is when the folder is chosen; the checks afterwards
    // run without the override.
    setenv("TMPDIR", c.temporary.c_str(), 1);
    ZEFAppMain& window = open("RAD");
    unsetenv("TMPDIR");
    EXPECT_EQ(window.FirstInstance(), c.fetches) << c.what;
    EXPECT_EQ(window.AutoFetch(), c.fetches) << c.what;
    EXPECT_EQ(window.FetchTimerRunning(), c.fetches) << c.what;
    EXPECT_EQ(menuEnabled(window, mc::kFetchNow), c.fetches) << c.what;
    EXPECT_EQ(window.Animator()->Series()->Count(), 3) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(unsafe)) << c.what;
  }
}

TEST_F(ModesTest, DisplayOnlyKeepsTheFirstCopyFromFetching) {
  // First copy and transfer command are both given, so VainNäyttö=1 is the sole reason fetching is
  // off. It leaves Interactive itself true.
  catalogue("[Asetukset]\nEsitystapa=Interaktiivinen\nVainNäyttö=1\n");
  ZEFAppMain& window = open("RAD");
  EXPECT_TRUE(window.Flags().Interactive);
  EXPECT_FALSE(window.Flags().InteractiveLocal);
  EXPECT_FALSE(window.Flags().InteractiveFetch);
  EXPECT_FALSE(window.AutoFetch());
  EXPECT_FALSE(window.FetchTimerRunning());
  EXPECT_FALSE(menuEnabled(window, mc::kFetchNow));
}

TEST_F(ModesTest, SelectGivesTheDialogEditingRightsOnlyInTheInteractiveFirstCopy) {
  struct Case {
    const char* mode;
    bool editing;
  };
  for (const Case c : {Case{"Interaktiivinen", true}, Case{"Rajoitettu", false}}) {
    // An own series, which "Tuhoa" deletes where editing is allowed.
    writeCatalogue({{"USER1", "R", "Oma tutka", 3}}, std::string("[Asetukset]\nEsitystapa=") + c.mode + "\n");
    ZEFAppMain& window = open("USER1");
    // Starts as the opposite of the expected value, so a dialog that does not appear fails the
    // test instead of passing unnoticed.
    bool deleteShown = !c.editing;
    std::string caption;
    // Set up before the key press, because the modal dialog holds press() until it closes.
    testsupport::WhenNextModalAppears([&](QWidget* dialog) {
      caption = dialog->windowTitle().toStdString();
      auto* select = static_cast<platform::TemplateDialog*>(dialog);
      // isVisibleTo asks whether the control would show with its dialog, so the answer does not
      // depend on the dialog being on screen already.
      deleteShown = select->control(807)->isVisibleTo(dialog);
      select->button(801)->click();
    });
    press(window, Qt::Key_F2);
    EXPECT_EQ(caption, "Valitse kuvasarja") << c.mode;
    EXPECT_EQ(deleteShown, c.editing) << c.mode;
    windows_.clear();
  }
}

}  // namespace
