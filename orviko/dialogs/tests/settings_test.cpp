// The settings dialog: what it shows from ORVIKO.INI, the groups the mode flags open, the
// edit rule, KysySarjat written at once and the rest on closing, Escape and the close box,
// and the status line with its disk figures.
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

#include <regex>

#include "orviko/dialogs/settingsdialog.h"
#include "orviko/dialogs/tests/dialogtest.h"
#include "orviko/model/profilefile.h"

namespace {


// Works the dialog by control number and judges it by the state of those controls and by what is
// left in ORVIKO.INI. A dialog test writes the ini text first, because the dialog takes its values
// from there when it opens, then calls show with a set of flags, clicks or types, and reads the
// keys back. The disk arithmetic and the wording of the status line are also checked directly with
// fixed figures, since the live ones differ between machines.
constexpr int kImagesGroup = 540, kLimitOn = 541, kNoLimit = 542, kLimit = 543, kDiskGroup = 545, kDeleteOld = 546;
constexpr int kFetchGroup = 550, kFetchEvery = 551, kFetchOnRequest = 552, kMinutes = 553, kAskProducts = 554;
constexpr int kStatusLine = 559, kOk = 800, kHelp = 819;

ModeFlags flagsOf(bool interactive, bool local, bool fetch) {
  ModeFlags flags;
  flags.Interactive = interactive;
  flags.InteractiveLocal = local;
  flags.InteractiveFetch = fetch;
  return flags;
}

// key() gives ProfileFile no path and relies on it finding the same file that writeIni puts in the
// workspace.
class SettingsDialogTest : public dialogtest::DialogTest<SettingsDialog> {
 protected:
  void writeIni(const std::string& text) { testsupport::writeFile(workspace_.windir() / "ORVIKO.INI", text); }
  // The raw text, for tests that care about the order of sections and keys or about keys that
  // should not have appeared.
  std::string ini() const { return testsupport::readFile(workspace_.windir() / "ORVIKO.INI"); }
  // A key as written, "-" when it is missing.
  static std::string key(const char* section, const char* name) {
    // The "-" default tells a missing key from one stored as 0, which is a real value here.
    return ProfileFile().GetText(section, name, "-").Text();
  }

  SettingsDialog& show(const ModeFlags& flags) { return showDialog(flags); }

};

TEST_F(SettingsDialogTest, WithoutKeysItOffersDefaultsAndClosingWritesThem) {
  writeIni("");
  show(flagsOf(true, true, true));
  EXPECT_TRUE(checked(kNoLimit));
  EXPECT_FALSE(checked(kLimitOn));
  // 15 and 60 are only suggestions in closed edits: closing stores 0 for both keys, because the
  // buttons and not the edits decide whether a setting is on.
  EXPECT_EQ(dialog_->GetDlgItemText(kLimit), "15");
  EXPECT_FALSE(enabled(kLimit));
  EXPECT_TRUE(checked(kFetchOnRequest));
  EXPECT_EQ(dialog_->GetDlgItemText(kMinutes), "60");
  EXPECT_FALSE(enabled(kMinutes));
  EXPECT_TRUE(checked(kDeleteOld));
  EXPECT_FALSE(checked(kAskProducts));
  click(kOk);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(key("Asetukset", "Kuvamäärä"), "0");
  EXPECT_EQ(key("Tietoliikenne", "Hakuväli"), "0");
  EXPECT_EQ(key("Asetukset", "PoistaVanhat"), "1");
  EXPECT_EQ(key("Tietoliikenne", "KysySarjat"), "-");  // written only when clicked
  // Written in the order Kuvamäärä, Hakuväli, PoistaVanhat: each new key or section comes last.
  EXPECT_EQ(ini(), "[Asetukset]\nKuvamäärä=0\nPoistaVanhat=1\n[Tietoliikenne]\nHakuväli=0\n");
}

TEST_F(SettingsDialogTest, StoredSettingsAreShownAndTheChangesWrittenOnClosing) {
  writeIni("[Asetukset]\nKuvamäärä=40\nPoistaVanhat=0\n[Tietoliikenne]\nHakuväli=30\nKysySarjat=1\n");
  show(flagsOf(true, true, true));
  // Any stored number but 0 selects the button with the edit beside it, so 40 turns the limit on
  // and 30 turns timed fetching on.
  EXPECT_TRUE(checked(kLimitOn));
  EXPECT_EQ(dialog_->GetDlgItemText(kLimit), "40");
  EXPECT_TRUE(enabled(kLimit));
  EXPECT_TRUE(checked(kFetchEvery));
  EXPECT_EQ(dialog_->GetDlgItemText(kMinutes), "30");
  EXPECT_TRUE(enabled(kMinutes));
  EXPECT_FALSE(checked(kDeleteOld));
  EXPECT_TRUE(checked(kAskProducts));

  // Typing alone writes nothing; the edit is read when the dialog closes.
  dialog_->lineEdit(kLimit)->setText("25");
  click(kFetchOnRequest);
  EXPECT_FALSE(enabled(kMinutes));
  click(kDeleteOld);
  click(kOk);
  EXPECT_EQ(key("Asetukset", "Kuvamäärä"), "25");
  // The closed edit still holds 30, but the choice of fetching on request wins and 0 is stored.
  EXPECT_EQ(key("Tietoliikenne", "Hakuväli"), "0");
  EXPECT_EQ(key("Asetukset", "PoistaVanhat"), "1");
  EXPECT_EQ(key("Tietoliikenne", "KysySarjat"), "1");
}

// Any number is accepted; 0 with the setting on means the setting is off.
TEST_F(SettingsDialogTest, ZeroInAnEditIsStoredAsOff) {
  writeIni("[Asetukset]\nKuvamäärä=40\n[Tietoliikenne]\nHakuväli=30\n");
  show(flagsOf(true, true, true));
  dialog_->lineEdit(kLimit)->setText("0");
  // Text that is not a number reads as 0. Both settings were on from the file, so the zeros below
  // come from the edits and not from the buttons.
  dialog_->lineEdit(kMinutes)->setText("ei luku");
  click(kOk);
  EXPECT_EQ(key("Asetukset", "Kuvamäärä"), "0");
  EXPECT_EQ(key("Tietoliikenne", "Hakuväli"), "0");
}

TEST_F(SettingsDialogTest, OnlyInteractiveWritesTheImageLimitAndGreysTheOtherGroups) {
  // Both stored values differ from the defaults (1 and 0), so defaults written over the closed
  // groups would show up in the file.
  writeIni("[Asetukset]\nPoistaVanhat=0\n[Tietoliikenne]\nHakuväli=30\n");
  show(flagsOf(true, false, false));
  for (int id : {kDiskGroup, kDeleteOld, kFetchGroup, kFetchEvery, kMinutes, kFetchOnRequest, kAskProducts, 558})
    EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(kImagesGroup));
  EXPECT_TRUE(enabled(kLimitOn));
  // "&Hae" is on, but the closed fetching group keeps its edit closed too.
  EXPECT_TRUE(checked(kFetchEvery));
  EXPECT_FALSE(enabled(kMinutes));
  click(kLimitOn);
  dialog_->lineEdit(kLimit)->setText("12");
  click(kOk);
  EXPECT_EQ(key("Asetukset", "Kuvamäärä"), "12");
  // The new key joins the end of its own section, not the end of the file.
  EXPECT_EQ(ini(), "[Asetukset]\nPoistaVanhat=0\nKuvamäärä=12\n[Tietoliikenne]\nHakuväli=30\n");
}

TEST_F(SettingsDialogTest, WithoutFlagsNothingIsOpenAndNothingWritten) {
  writeIni("[Asetukset]\nKuvamäärä=5\n");
  // Comparing the whole file also catches added keys: closing with open groups would have put in
  // PoistaVanhat and Hakuväli.
  const std::string before = ini();
  show(flagsOf(false, false, false));
  EXPECT_TRUE(checked(kLimitOn));
  for (int id : {kImagesGroup, kLimitOn, kLimit, kNoLimit, kDeleteOld, kFetchEvery, kMinutes, kAskProducts})
    EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(kOk));
  EXPECT_TRUE(enabled(kHelp));
  click(kOk);
  EXPECT_EQ(ini(), before);
}

TEST_F(SettingsDialogTest, TheFetchEditFollowsHaeWhileTheFetchingGroupIsOpen) {
  writeIni("");
  show(flagsOf(true, true, true));
  click(kFetchEvery);
  EXPECT_TRUE(enabled(kMinutes));
  click(kFetchOnRequest);
  EXPECT_FALSE(enabled(kMinutes));
  click(kLimitOn);
  EXPECT_TRUE(enabled(kLimit));
  click(kNoLimit);
  EXPECT_FALSE(enabled(kLimit));
}

TEST_F(SettingsDialogTest, AskingForProductsIsWrittenAtOnce) {
  writeIni("");
  show(flagsOf(true, true, true));
  click(kAskProducts);
  // Read while the dialog is still open, which proves that the write does not wait for OK.
  // Clearing the box stores 0 and does not remove the key.
  EXPECT_EQ(key("Tietoliikenne", "KysySarjat"), "1");
  click(kAskProducts);
  EXPECT_EQ(key("Tietoliikenne", "KysySarjat"), "0");
  EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(SettingsDialogTest, EscapeDoesNothingAndTheCloseBoxClosesAsOk) {
  writeIni("");
  show(flagsOf(true, true, true));
  dialog_->activateWindow();
  // The key goes to a control inside the dialog, as it would from the keyboard; Qt hands a key
  // that a child ignores on to its parent.
  QTest::keyClick(dialog_->control(kLimitOn), Qt::Key_Escape);
  settle();
  EXPECT_TRUE(dialog_->isVisible());
  // Still missing, so Escape has not saved behind the open dialog either.
  EXPECT_EQ(key("Asetukset", "Kuvamäärä"), "-");
  dialog_->close();
  settle();
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(key("Asetukset", "Kuvamäärä"), "0");
  EXPECT_EQ(key("Asetukset", "PoistaVanhat"), "1");
}

TEST_F(SettingsDialogTest, HelpOpensItsTopic) {
  writeIni("");
  show(flagsOf(true, true, true));
  click(kHelp);
  // The viewer is looked up by object name among the application's windows. If none is visible the
  // address stays empty and the comparison fails.
  QUrl topic;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "HelpViewer" && widget->isVisible()) topic = widget->findChild<QTextBrowser*>()->source();
  EXPECT_EQ(topic, QUrl("topic:140"));
  EXPECT_TRUE(dialog_->isVisible());
}

TEST(DiskSpaceInKb, ClustersTimesSectorsTimesBytesInSixtyFourBits) {
  struct Case {
    DiskFree disk;
    std::uint64_t free, total;
  };
  // A kB is 1024 bytes: 1000 clusters of 4 x 512 bytes are 2,048,000 bytes, or 2000 kB. In the
  // last row 512 bytes give 0 and 1536 give 1.
  const Case cases[] = {
      {{1000, 2000, 512, 4}, 2000, 4000},
      // 12 GB free of 24 GB: beyond what 32 bits of bytes hold.
      {{3'000'000, 6'000'000, 512, 8}, 12'000'000, 24'000'000},
      {{0, 0, 4096, 1}, 0, 0},
      {{1, 3, 512, 1}, 0, 1},  // parts of a kB are dropped
  };
  for (const Case& c : cases) {
    const DiskSpaceKb space = DiskSpaceInKb(c.disk);
    EXPECT_EQ(space.free, c.free) << c.disk.availableClusters;
    EXPECT_EQ(space.total, c.total) << c.disk.totalClusters;
  }
}

TEST_F(SettingsDialogTest, TheStatusLineHasTheFourFigures) {
  // The 1000 bytes beyond 5 MB do not make a full kB, so 5120 also shows that memory is rounded
  // down.
  EXPECT_STREQ(SystemStatusText(5 * 1024 * 1024 + 1000, 87, {1000, 2000, 512, 4}).Text(),
               "Vapaa muisti: 5120 kB, Systeemiresurssit: 87%\nVapaa levytila 2000 / 4000 kB");

  writeIni("");
  show(flagsOf(true, true, true));
  // The match results point into this string, so it must be a named variable that outlives them.
  const std::string line = dialog_->GetDlgItemText(kStatusLine);
  std::smatch figures;
  ASSERT_TRUE(std::regex_match(line, figures,
                               std::regex("Vapaa muisti: (\\d+) kB, Systeemiresurssit: (\\d+)%\nVapaa levytila "
                                          "(\\d+) / (\\d+) kB")))
      << line;
  EXPECT_GT(std::stoull(figures[1]), 0u);
  EXPECT_LE(std::stoi(figures[2]), 100);
  DiskFree disk;
  ASSERT_TRUE(GetDiskFree(".", disk));
  EXPECT_EQ(std::stoull(figures[4]), DiskSpaceInKb(disk).total);  // the working directory's disk
  // Free space can change between the dialog's reading and this one, so it is only held against
  // the total, while the total must agree exactly.
  EXPECT_LE(std::stoull(figures[3]), std::stoull(figures[4]));
}

}  // namespace
