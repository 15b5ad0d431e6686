// The product catalogue dialog: the sorted list of ordered and offered products, the settings
// of the selected product with the question on leaving a changed line, ordering, cancelling,
// the information text, the display-only mode, and Escape and the close box.
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "orviko/dialogs/productcataloguedialog.h"
#include "orviko/dialogs/tests/dialogtest.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/profilefile.h"
#include "testsupport/modaldriver.h"

namespace {

namespace fs = std::filesystem;

// Control numbers of the dialog: the list, the two retention rules with their edits, and the
// number of images to fetch.
constexpr int kProducts = 581, kKeepNewest = 583, kKeepByAge = 584, kNewestCount = 585, kDays = 586, kFetchCount = 591;
constexpr int kOk = 800, kOrder = 809, kCancelOrder = 810, kInformation = 811, kHelp = 819;
// The retention and fetch groups with their radio buttons, edits and labels.
constexpr int kSettingsControls[] = {582, kKeepNewest, kKeepByAge, kNewestCount, kDays, 587, 588,
                                     590, kFetchCount, 592, 593};

ModeFlags flagsOf(bool local, bool fetch) {
  ModeFlags flags;
  flags.Interactive = true;
  flags.InteractiveLocal = local;
  // Fetching needs the local flag too, so flagsOf(false, true) gives the same flags as
  // flagsOf(false, false).
  flags.InteractiveFetch = local && fetch;
  return flags;
}

class ProductCatalogueTest : public dialogtest::DialogTest<ProductCatalogueDialog> {
 protected:
  fs::path lists() const { return workspace_.cwd() / "LUETTELO"; }

  // A catalogue file: the product's series with its description and image directory.
  void writeProduct(const std::string& name, const std::string& id, const std::string& directory,
                    const std::string& description) {
    fs::create_directories(lists());
    // [Tuote] names the series, [Osiot] lists the section to install, and that section follows.
    // The product's letter is the file name, while the image directory is given separately, so a
    // test can make the two differ.
    testsupport::writeFile(lists() / name, "[Tuote]\nTuote=" + id + "\n[Osiot]\n1=Sarja." + id + "\n[Sarja." + id +
                                               "]\nKuvaus=" + description + "\nHakemisto=" + directory + "\n");
  }
  // Radar (R) and bulletins (A) ordered, wind (X) offered, and an own series beside them.
  void writeShop(const std::string& settings = "") {
    // RAD has its directory as "r" while its catalogue file is "R"; the two must still meet in one
    // line. USER1 shares that directory and must not appear in the list. `settings` is further
    // profile text, such as a [Hakemisto.r] section.
    writeCatalogue({{"TIED", "A", "Tiedotteet", 0}, {"RAD", "r", "Tutka", 2}, {"USER1", "r", "Oma tutka", 0}},
                   settings);
    ProfileFile().PutText("Sarjat", "Luettelot", "LUETTELO");
    writeProduct("A", "TIED", "A", "Tiedotteet");
    writeProduct("R", "RAD", "R", "Tutka");
    writeProduct("X", "TUULI", "X", "Tuuli");
  }
  static std::string get(const std::string& section, const char* key) {
    // "-" is returned for a missing key, which sets it apart from a key with an empty value.
    return ProfileFile().GetText(section.c_str(), key, "-").Text();
  }
  // The whole profile as text, for checking that nothing at all was written.
  std::string ini() const { return testsupport::readFile(workspace_.windir() / "ORVIKO.INI"); }

  ProductCatalogueDialog& show(const ModeFlags& flags = flagsOf(true, true)) { return showDialog(flags); }
  // As the user's click on a line.
  void select(int line) {
    // Changing the current row also leaves the previous line, so this call can bring up the
    // question about saving.
    dialog_->listBox(kProducts)->setCurrentRow(line);
    settle();
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> all;
    for (int i = 0; i < dialog_->ListGetCount(kProducts); ++i) all.push_back(dialog_->ListGetText(kProducts, i));
    return all;
  }

};

TEST_F(ProductCatalogueTest, OrderedAndOfferedProductsInLetterOrder) {
  writeShop();
  writeProduct("x", "TUULI2", "X", "Toinen tuuli");  // the same letter in small
  show();
  EXPECT_EQ(dialog_->windowTitle(), QString("Tuoteluettelo"));
  // "+" marks an ordered product and "-" an offered one. Of the files "X" and "x" one line
  // remains, with the description from "X".
  EXPECT_EQ(lines(), (std::vector<std::string>{"A + Tiedotteet", "R + Tutka", "X - Tuuli"}));
  EXPECT_EQ(dialog_->ListGetCurSel(kProducts), 0);
}

TEST_F(ProductCatalogueTest, OnlyOneLetterFilesWithAProductAreOffered) {
  writeShop();
  fs::create_directories(lists());
  // B lacks the Tuote key and C has it empty. KK and L.TXT are proper products under names longer
  // than one letter, and D is a directory. Of everything added here, E alone gets a line.
  testsupport::writeFile(lists() / "B", "[Tuote]\nNimi=ei tuotetta\n");
  testsupport::writeFile(lists() / "C", "[Tuote]\nTuote=\n");
  writeProduct("KK", "KAKSI", "K", "Kaksi kirjainta");
  writeProduct("L.TXT", "TEKSTI", "L", "Tekstitiedosto");
  fs::create_directories(lists() / "D");
  testsupport::writeFile(lists() / "E", "[Tuote]\nTuote=EI\n");  // a product without a description
  show();
  EXPECT_EQ(lines(), (std::vector<std::string>{"A + Tiedotteet", "E - <ei kuvausta saatavilla>", "R + Tutka",
                                               "X - Tuuli"}));
}

TEST_F(ProductCatalogueTest, AnOfferedLineCanOnlyBeOrdered) {
  writeShop();
  show();
  select(2);
  EXPECT_TRUE(enabled(kOrder));
  EXPECT_FALSE(enabled(kCancelOrder));
  for (int id : kSettingsControls) EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(kInformation));
  select(1);
  EXPECT_FALSE(enabled(kOrder));
  EXPECT_TRUE(enabled(kCancelOrder));
  for (int id : kSettingsControls)
    EXPECT_EQ(enabled(id), id != kNewestCount) << id;  // kept by age: the count is not in use
}

TEST_F(ProductCatalogueTest, AProductWithoutSettingsShowsTheDefaultsAndAsksNothing) {
  writeShop();
  // Taken after writeShop, so a later difference can come only from the dialog.
  const std::string before = ini();
  show();
  select(1);
  EXPECT_TRUE(checked(kKeepByAge));
  // With no [Hakemisto.r] section the dialog shows its defaults: kept by age for 2 days, 50 as the
  // newest count and 5 to fetch.
  EXPECT_EQ(dialog_->GetDlgItemText(kDays), "2");
  EXPECT_EQ(dialog_->GetDlgItemText(kNewestCount), "50");
  EXPECT_EQ(dialog_->GetDlgItemText(kFetchCount), "5");
  // Leaves the line, passes over another and closes. Defaults that were merely shown do not count
  // as a change, so no question comes and no section is written.
  select(0);
  select(2);
  click(kOk);
  EXPECT_EQ(messages_.Count(), 0);
  EXPECT_EQ(ini(), before);
}

// One case: the lines stored under [Hakemisto.r], the radio button and the three edit texts they
// must lead to, and whether leaving the untouched line brings up the question.
struct ShownCase {
  const char* settings;
  int radio;
  const char* newest;
  const char* days;
  const char* fetch;
  bool asksOnLeaving;
};

TEST_F(ProductCatalogueTest, StoredSettingsAreShownAsTheirRuleSays) {
  // The edit of the rule not in use shows its default, 2 days or 50 images. A stored count of 0
  // shows as 500, and since 500 is not 0, leaving asks. "lukumäärä" in small letters is not
  // recognised, so its 4 is taken as days.
  const ShownCase cases[] = {
      {"Säilytystapa=Lukumäärä\nSäilytä=30\nHae=9\n", kKeepNewest, "30", "2", "9", false},
      {"Säilytystapa=Lukumäärä\nSäilytä=0\n", kKeepNewest, "500", "2", "5", true},
      {"Säilytystapa=Aika\nSäilytä=4\n", kKeepByAge, "50", "4", "5", false},
      {"Säilytystapa=lukumäärä\nSäilytä=4\n", kKeepByAge, "50", "4", "5", true},  // compared with case
      // Kept by age with no limit shows as the newest 500, which is another rule.
      {"Säilytystapa=Aika\nSäilytä=0\n", kKeepNewest, "500", "2", "5", true},
  };
  for (const ShownCase& c : cases) {
    // Each case writes the profile anew and opens a new dialog, so nothing carries over from the
    // previous one.
    writeShop(std::string("[Hakemisto.r]\n") + c.settings);
    show();
    select(1);
    EXPECT_TRUE(checked(c.radio)) << c.settings;
    EXPECT_EQ(dialog_->GetDlgItemText(kNewestCount), c.newest) << c.settings;
    EXPECT_EQ(dialog_->GetDlgItemText(kDays), c.days) << c.settings;
    EXPECT_EQ(dialog_->GetDlgItemText(kFetchCount), c.fetch) << c.settings;
    EXPECT_EQ(enabled(kNewestCount), c.radio == kKeepNewest);
    EXPECT_EQ(enabled(kDays), c.radio == kKeepByAge);
    // messages_ goes on counting through the loop, so each case looks at the difference.
    const int before = messages_.Count();
    // 801 declines the question, where one comes.
    messages_.AnswerWith(801);
    select(0);
    EXPECT_EQ(messages_.Count() - before, c.asksOnLeaving ? 1 : 0) << c.settings;
  }
}

TEST_F(ProductCatalogueTest, LeavingAChangedLineAsksOnceAndSavesOnOk) {
  // Age with a limit of 0 is shown as the newest 500, so the line already differs from the profile
  // without any edit.
  writeShop("[Hakemisto.r]\nSäilytystapa=Aika\nSäilytä=0\n");
  show();
  select(1);
  select(0);  // the shown rule differs from the stored one
  // The texts are indexed next, so the test must stop here if no question came.
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Texts()[0], "Talletetaanko tuotteen\nTutka asetukset?");
  // Saving writes the rule as shown: the stored Aika and 0 become Lukumäärä and 500, and the fetch
  // count, which had no entry, is written with its shown 5.
  EXPECT_EQ(get("Hakemisto.r", "Säilytystapa"), "Lukumäärä");
  EXPECT_EQ(get("Hakemisto.r", "Säilytä"), "500");
  EXPECT_EQ(get("Hakemisto.r", "Hae"), "5");
  select(1);
  // The radio button switches which edit is open. The 7 typed next goes to Säilytä because age is
  // now the chosen rule.
  click(kKeepByAge);
  EXPECT_TRUE(enabled(kDays));
  EXPECT_FALSE(enabled(kNewestCount));
  type(kDays, "7");
  type(kFetchCount, "12");
  select(2);
  ASSERT_EQ(messages_.Count(), 2);
  EXPECT_EQ(get("Hakemisto.r", "Säilytystapa"), "Aika");
  EXPECT_EQ(get("Hakemisto.r", "Säilytä"), "7");
  EXPECT_EQ(get("Hakemisto.r", "Hae"), "12");
  // Visits the saved line again without editing: the shown 7 and 12 now equal the stored values.
  select(1);
  select(0);
  EXPECT_EQ(messages_.Count(), 2);  // saved: nothing differs any more
}

TEST_F(ProductCatalogueTest, DecliningTheQuestionKeepsTheStoredSettings) {
  writeShop("[Hakemisto.r]\nSäilytystapa=Aika\nSäilytä=3\n");
  const std::string before = ini();
  show();
  select(1);
  type(kDays, "9");
  // Set before the line is left, since the question comes during select.
  messages_.AnswerWith(801);
  select(0);
  EXPECT_EQ(messages_.Count(), 1);
  EXPECT_EQ(ini(), before);
}

TEST_F(ProductCatalogueTest, ClosingSavesTheSelectedLineFirstAndEscapeDoesNothing) {
  // Runs once closing with Ok and once with the close box, typing a different number each time so
  // that the stored value shows which run wrote it.
  for (bool closeBox : {false, true}) {
    writeShop("[Hakemisto.r]\nSäilytystapa=Aika\nSäilytä=3\n");
    show();
    dialog_->activateWindow();
    select(1);
    type(kDays, closeBox ? "8" : "6");
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(dialog_->isVisible());
    // Counted after Escape, so the one question expected below belongs to the closing.
    const int before = messages_.Count();
    // close() takes the path of the close box. Both ways ask about the selected line, although it
    // was never left.
    if (closeBox) dialog_->close();
    else click(kOk);
    settle();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(messages_.Count(), before + 1);
    EXPECT_EQ(get("Hakemisto.r", "Säilytä"), closeBox ? "8" : "6");
  }
}

TEST_F(ProductCatalogueTest, DisplayOnlyLeavesTheListInformationOkAndHelp) {
  // The same settings that bring up the question in normal mode, so the silence at the end comes
  // from the display-only flags and not from a lack of differences.
  writeShop("[Hakemisto.r]\nSäilytystapa=Aika\nSäilytä=0\n");
  const std::string before = ini();
  show(flagsOf(false, false));
  for (int line : {0, 1, 2}) {
    select(line);
    for (int id : kSettingsControls) EXPECT_FALSE(enabled(id)) << line << " " << id;
    EXPECT_FALSE(enabled(kOrder));
    EXPECT_FALSE(enabled(kCancelOrder));
    for (int id : {kProducts, kInformation, kOk, kHelp}) EXPECT_TRUE(enabled(id)) << id;
  }
  // R is the line whose shown rule differs from the stored one; closing on it must still ask
  // nothing and write nothing.
  select(1);
  click(kOk);
  EXPECT_EQ(messages_.Count(), 0);
  EXPECT_EQ(ini(), before);
}

TEST_F(ProductCatalogueTest, FetchCountNeedsFetching) {
  writeShop();
  // Local changes allowed, fetching not: the retention edit opens while the whole fetch group
  // stays grey, even on an ordered product.
  show(flagsOf(true, false));
  select(1);
  EXPECT_TRUE(enabled(kDays));
  for (int id : {590, kFetchCount, 592, 593}) EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(ProductCatalogueTest, OrderingInstallsTheProductAndSkipsTheNextSave) {
  writeShop();
  show();
  select(2);
  click(kOrder);
  EXPECT_EQ(lines(), (std::vector<std::string>{"A + Tiedotteet", "R + Tutka", "X + Tuuli"}));
  EXPECT_EQ(dialog_->ListGetCurSel(kProducts), 2);  // the same place of the new list
  EXPECT_EQ(SeriesCount(), 4);
  // The new series takes the place of USER1, which moves from Sarja3 to Sarja4.
  EXPECT_EQ(get("Sarjat", "Sarja3"), "TUULI");  // before the own series, whose directory is r
  EXPECT_EQ(get("Sarjat", "Sarja4"), "USER1");
  EXPECT_EQ(get("Sarja.TUULI", "Kuvaus"), "Tuuli");
  EXPECT_TRUE(enabled(kCancelOrder));
  EXPECT_FALSE(enabled(kOrder));
  EXPECT_EQ(dialog_->GetDlgItemText(kDays), "2");
  // The change of line right after an order saves nothing.
  type(kDays, "9");
  select(0);
  EXPECT_EQ(messages_.Count(), 0);
  EXPECT_EQ(get("Hakemisto.X", "Säilytä"), "-");
}

TEST_F(ProductCatalogueTest, ARefusedOrderChangesNothing) {
  writeShop();
  // Replaces the X file of writeShop. The line still shows X, the file name, but the directory
  // inside is R, which the ordered radar product already uses.
  writeProduct("X", "TUULI", "R", "Tuuli");  // its letter R is taken
  const std::string before = ini();
  show();
  select(2);
  click(kOrder);
  EXPECT_EQ(lines(), (std::vector<std::string>{"A + Tiedotteet", "R + Tutka", "X - Tuuli"}));
  // The refusal is silent: the line stays offered, no message appears and the profile is
  // unchanged.
  EXPECT_EQ(messages_.Count(), 0);
  EXPECT_EQ(ini(), before);
}

TEST_F(ProductCatalogueTest, CancellingAnOrderDeletesTheSeriesAfterAsking) {
  writeShop();
  show();
  select(0);
  // The first attempt is declined, so all three series must remain; the second is accepted and
  // removes TIED.
  messages_.AnswerWith(801);
  click(kCancelOrder);
  EXPECT_EQ(messages_.Count(), 1);
  EXPECT_EQ(SeriesCount(), 3);
  messages_.AnswerWith(800);
  click(kCancelOrder);
  EXPECT_EQ(messages_.Texts().back(), "Poistetaanko hakemiston A tiedostot?");
  // Two series are left, RAD and USER1. The profile no longer holds TIED, but its file A is still
  // in the catalogue directory, so the line turns from "+" to "-".
  EXPECT_EQ(SeriesCount(), 2);
  // Offered again by its catalogue file.
  EXPECT_EQ(lines(), (std::vector<std::string>{"A - Tiedotteet", "R + Tutka", "X - Tuuli"}));
}

TEST_F(ProductCatalogueTest, InformationOpensTheTextInTheViewer) {
  writeShop();
  // The small-letter name must be found for product R.
  testsupport::writeFile(lists() / "r.txt", "Tutkakuvat joka kymmenes minuutti.");
  const fs::path record = workspace_.root() / "viewer.txt";
  const fs::path viewer = workspace_.root() / "viewer.sh";
  // The viewer is a script that copies the file it is given. It writes to a ".part" file and
  // renames it at the end, so the record appears under its final name only when complete.
  testsupport::writeFile(viewer, "#!/bin/sh\ncat \"$1\" > \"" + record.string() + ".part\"\nmv \"" + record.string() +
                                     ".part\" \"" + record.string() + "\"\n");
  // The script needs the execute permission to be started as a program.
  fs::permissions(viewer, fs::perms::owner_all);
  setenv("PILVIKKO_TEXT_VIEWER", viewer.c_str(), 1);
  show();
  select(1);
  click(kInformation);
  // The viewer runs as a separate process, so the test waits for its record, at most 500 times 10
  // ms, or 5 seconds, and goes on as soon as it exists.
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(testsupport::readFile(record), "Tutkakuvat joka kymmenes minuutti.");
  EXPECT_TRUE(dialog_->isVisible());  // the dialog does not wait for the viewer
  EXPECT_EQ(messages_.Count(), 0);

  // X has no text file, so a message takes the place of the viewer.
  select(2);
  click(kInformation);
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Texts()[0], "Ei tietoja saatavilla.");
  // The environment belongs to the whole process, and a value left behind would reach the tests
  // that run later.
  unsetenv("PILVIKKO_TEXT_VIEWER");
}

// Without a viewer of the user's choice the text shows in the program's own text window, one
// window for each product, over the catalogue.
TEST_F(ProductCatalogueTest, InformationShowsTheTextInTheProgramsOwnWindow) {
  writeShop();
  // A variable set outside the test would send the text to another program, so it is removed
  // first.
  unsetenv("PILVIKKO_TEXT_VIEWER");
  testsupport::writeFile(lists() / "R.TXT", "Tutkakuvat\r\njoka kymmenes minuutti.");
  testsupport::writeFile(lists() / "X.TXT", "Tuulet 10 metrin korkeudelta.");
  show();
  // Collects title and text of each visible window that has the text control 571. The catalogue
  // dialog has none and drops out. Sorting makes the comparison independent of the order in which
  // the windows are found.
  auto shownTexts = [] {
    std::vector<std::pair<QString, QString>> shown;
    for (auto* window : testsupport::VisibleWindowsOf<bordlg_ZEF>())
      if (window->multiLineEdit(571)) shown.emplace_back(window->windowTitle(), window->multiLineEdit(571)->toPlainText());
    std::sort(shown.begin(), shown.end());
    return shown;
  };
  select(1);
  click(kInformation);
  click(kInformation);  // the same product again: its window, not a second one
  select(2);
  click(kInformation);
  // Three clicks, two windows: the repeated click on R added none, and R's window stayed open when
  // X's was shown.
  EXPECT_EQ(shownTexts(), (std::vector<std::pair<QString, QString>>{
                              {"Tietoja tuotteesta Tutka", "Tutkakuvat\njoka kymmenes minuutti."},
                              {"Tietoja tuotteesta Tuuli", "Tuulet 10 metrin korkeudelta."}}));
  EXPECT_EQ(messages_.Count(), 0);
  for (auto* window : testsupport::VisibleWindowsOf<bordlg_ZEF>()) {
    if (!window->multiLineEdit(571)) continue;
    EXPECT_EQ(window->parentWidget(), dialog_.get()) << "owned by the catalogue, above it";
    // The text windows do not block the catalogue, so further products can be looked up while they
    // are open.
    EXPECT_FALSE(window->isModal());
  }
}

TEST_F(ProductCatalogueTest, AViewerThatCannotStartIsReported) {
  writeShop();
  testsupport::writeFile(lists() / "R.TXT", "Tutkakuvat joka kymmenes minuutti.");
  // Names a program that does not exist, so starting it fails although the product's text is
  // there.
  setenv("PILVIKKO_TEXT_VIEWER", "/usr/bin/ei-tekstinayttoa", 1);
  show();
  select(1);
  click(kInformation);
  // Needed only during the click. Removing it before the checks keeps it from later tests even if
  // an ASSERT ends this one early.
  unsetenv("PILVIKKO_TEXT_VIEWER");
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Texts()[0],
            "Tekstinäyttöä /usr/bin/ei-tekstinayttoa ei voitu käynnistää (PILVIKKO_TEXT_VIEWER).\n"
            "Anna muuttujassa ohjelma, joka on olemassa, tai poista muuttuja, niin tuotteen tiedot näytetään "
            "Pilvikon omassa ikkunassa.");
  // A failed viewer does not fall back to the program's own text window; the message explains how
  // to get that window instead.
  EXPECT_TRUE(testsupport::VisibleWindowsOf<bordlg_ZEF>().size() == 1) << "only the catalogue";
}

TEST_F(ProductCatalogueTest, HelpOpensItsTopic) {
  writeShop();
  show();
  click(kHelp);
  // Stays an empty address if no visible help viewer is found, and the comparison then fails.
  QUrl topic;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "HelpViewer" && widget->isVisible()) topic = widget->findChild<QTextBrowser*>()->source();
  EXPECT_EQ(topic, QUrl("topic:160"));
  // Opening help leaves the catalogue open behind it.
  EXPECT_TRUE(dialog_->isVisible());
}

}  // namespace
