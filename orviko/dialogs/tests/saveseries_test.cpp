// The save series dialog: its opening and switching rules, saving the settings, new own series
// sharing or copying the images, identifiers that are taken, another running copy changing the
// catalogue meanwhile, the busy save, and "&Talleta" of the select series dialog that opens it.
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "orviko/dialogs/saveseriesdialog.h"
#include "orviko/dialogs/selectseriesdialog.h"
#include "orviko/dialogs/tests/dialogtest.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/seriesentry.h"
#include "orviko/widgets/messagewindow.h"
#include "orviko/widgets/textbar.h"
#include "testsupport/modaldriver.h"

namespace {

namespace fs = std::filesystem;
using cataloguetest::SeriesSpec;

// Ids by which the tests reach the controls. kSaveSettings and kNewSeries form one choice, kShare
// and kCopy another: wherever the tests check such a pair, exactly one of the two is checked.
constexpr int kSaveSettings = 531, kNewSeries = 532, kDescription = 533, kCopy = 534, kShare = 535, kImagesLabel = 536;
// kSave and kCancel are also what result() returns once the dialog has closed, so the tests
// compare it with the same constants.
constexpr int kSave = 805, kCancel = 801, kHelp = 819;

// Each test first writes a catalogue and then builds its SeriesEntry, because the entry reads its
// section and its images when it is constructed. Values that a save is to find are put into the
// profile before kSave is clicked.
class SaveSeriesTest : public dialogtest::DialogTest<SaveSeriesDialog> {
 protected:
  SaveSeriesDialog& show(SeriesEntry& copy) { return showDialog(copy); }

  // Writes into [Sarjat], with numbers passed as text too; series sections are left to
  // writeCatalogue and to the dialog itself.
  static void put(const char* key, const char* value) { ProfileFile().PutText("Sarjat", key, value); }
  // A key that is absent reads as "-", so a comparison with "-" checks that nothing was stored
  // there.
  static std::string get(const char* section, const char* key) {
    return ProfileFile().GetText(section, key, "-").Text();
  }
  // The whole file as text, for checking that an action left every byte of it alone.
  std::string ini() const { return testsupport::readFile(workspace_.windir() / "ORVIKO.INI"); }
  // The [Sarjat] section as it stands in the file.
  std::string catalogueSection() const {
    const std::string text = ini();
    // The section must exist: otherwise begin is npos and substr throws. If no section follows,
    // the second find gives npos, and the length npos - begin is still at least the rest of the
    // text, so substr stops at its end.
    const std::size_t begin = text.find("[Sarjat]");
    return text.substr(begin, text.find("\n[", begin) - begin);
  }
  fs::path images(const std::string& directory) const { return workspace_.cwd() / "kuvat" / directory; }
  // A set, because directory_iterator gives no fixed order. The names keep their case, so "TXT"
  // and "txt" count as different; a missing directory throws.
  static std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
  }

  // Seven series, the first with images.
  void writeSevenSeries() {
    // Seven entries make 8 the next free position, which the tests below expect as the key Sarja8.
    // RAD keeps three images in the directory R, the others have none.
    std::vector<SeriesSpec> series{{"RAD", "R", "Tutka", 3}};
    for (const char* id : {"SAT", "LAMPO", "TUULI", "SADE", "PILVI", "USER1"}) series.push_back({id, id, id, 0});
    writeCatalogue(series);
  }

  // Files of one save: a new own series that shares or copies the images of RAD.
  void saveAsNew(SeriesEntry& copy, const char* description, bool copyImages) {
    // The order matters: kCopy is disabled until kNewSeries is clicked, and the description typed
    // afterwards is the one saved. Sharing is the opening choice and so needs no click.
    show(copy);
    click(kNewSeries);
    dialog_->lineEdit(kDescription)->setText(QString::fromUtf8(description));
    if (copyImages) click(kCopy);
    click(kSave);
  }

};

TEST_F(SaveSeriesTest, OpensOnSavingTheSettingsWithTheDescription) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  show(copy);
  EXPECT_EQ(dialog_->windowTitle(), QString("Talleta kuvasarja"));
  EXPECT_TRUE(checked(kSaveSettings));
  EXPECT_TRUE(checked(kShare));
  EXPECT_FALSE(checked(kNewSeries));
  EXPECT_FALSE(checked(kCopy));
  EXPECT_EQ(dialog_->GetDlgItemText(kDescription), "Tutka");
  EXPECT_TRUE(enabled(kSaveSettings));
  // The description and the image choice concern a new series, so they stay locked while the
  // settings go back into the existing one.
  for (int id : {kDescription, kCopy, kShare, kImagesLabel}) EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(SaveSeriesTest, ChosenImagesCanOnlyBeCopiedIntoANewSeries) {
  writeCatalogue({{"RAD", "R", "Tutka", 3}});
  SeriesEntry copy("RAD");
  // Set before the dialog opens, since the show mode decides which choice it opens on and which
  // controls it locks.
  copy.showMode = ShowMode::Chosen;
  show(copy);
  EXPECT_TRUE(checked(kNewSeries));
  EXPECT_TRUE(checked(kCopy));
  EXPECT_FALSE(checked(kSaveSettings));
  EXPECT_FALSE(checked(kShare));
  EXPECT_TRUE(enabled(kDescription));
  // The copy choice is checked yet locked, so the description is the one thing left to fill in
  // among these controls.
  for (int id : {kSaveSettings, kCopy, kShare, kImagesLabel}) EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(SaveSeriesTest, SwitchingBackRestoresTheDescriptionAndTheShareChoice) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  show(copy);
  click(kNewSeries);
  for (int id : {kDescription, kCopy, kShare, kImagesLabel}) EXPECT_TRUE(enabled(id)) << id;
  // The description and the image choice are both moved away from their opening values, so that
  // the checks after kSaveSettings can tell a real reset from controls that were not touched.
  dialog_->lineEdit(kDescription)->setText("Oma tutka");
  click(kCopy);
  click(kSaveSettings);
  EXPECT_EQ(dialog_->GetDlgItemText(kDescription), "Tutka");
  EXPECT_TRUE(checked(kShare));
  EXPECT_FALSE(checked(kCopy));
  for (int id : {kDescription, kCopy, kShare, kImagesLabel}) EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(SaveSeriesTest, SavingTheSettingsWritesOnlyTheSeriesSection) {
  writeSevenSeries();
  // Taken before the dialog opens and compared as text after the save: storing settings must not
  // change a count, a position or an own number.
  const std::string catalogue = catalogueSection();
  SeriesEntry copy("RAD");
  // Values set in the working copy alone; finding them in [Sarja.RAD] afterwards shows that the
  // save wrote from that copy.
  copy.interval = 2500;
  copy.size = 2;
  show(copy);
  click(kSave);
  EXPECT_EQ(dialog_->result(), kSave);
  EXPECT_EQ(get("Sarja.RAD", "Viive"), "2500");
  EXPECT_EQ(get("Sarja.RAD", "Koko"), "2");
  EXPECT_EQ(get("Sarja.RAD", "Hakemisto"), "R");
  EXPECT_EQ(catalogueSection(), catalogue);
  EXPECT_STREQ(copy.identifier.Text(), "RAD");
  EXPECT_EQ(copy.frames.count, 3);
}

TEST_F(SaveSeriesTest, ANewSeriesTakesTheNextOwnNumberAndTheNextPosition) {
  writeSevenSeries();
  // OmaLkm holds the last own number used and OmaNimi the prefix. The save counts 2 + 1 = 3 and
  // joins the two into USER3, while Lkm goes from 7 to 8 and the new identifier is stored under
  // Sarja8.
  put("OmaLkm", "2");
  put("OmaNimi", "USER");
  SeriesEntry copy("RAD");
  saveAsNew(copy, "Oma tutka", false);
  EXPECT_EQ(dialog_->result(), kSave);
  EXPECT_EQ(get("Sarjat", "OmaLkm"), "3");
  EXPECT_EQ(get("Sarjat", "Lkm"), "8");
  EXPECT_EQ(get("Sarjat", "Sarja8"), "USER3");
  EXPECT_EQ(get("Sarja.USER3", "Kuvaus"), "Oma tutka");
  EXPECT_EQ(get("Sarja.USER3", "Hakemisto"), "R");  // sharing the images of the radar
  EXPECT_EQ(get("Sarja.RAD", "Kuvaus"), "Tutka");
  // Säilytä is written for a series that has its own image directory, as the copying test shows
  // with "0". A sharing series must not get the key.
  EXPECT_EQ(get("Hakemisto.USER3", "Säilytä"), "-");
  EXPECT_FALSE(fs::exists(images("USER3")));
  // The working copy is the new series as read back.
  EXPECT_STREQ(copy.identifier.Text(), "USER3");
  EXPECT_STREQ(copy.description.Text(), "Oma tutka");
  EXPECT_EQ(copy.frames.count, 3);
  EXPECT_TRUE(IsOwnSeries("USER3"));
}

TEST_F(SaveSeriesTest, WithoutAPrefixTheIdentifierIsTheNumberAloneAndNotOwn) {
  writeSevenSeries();
  // OmaNimi is left out on purpose: the prefix is then empty and the identifier is just 2 + 1,
  // "3".
  put("OmaLkm", "2");
  SeriesEntry copy("RAD");
  saveAsNew(copy, "Numero", false);
  EXPECT_EQ(get("Sarjat", "Sarja8"), "3");
  EXPECT_EQ(get("Sarja.3", "Kuvaus"), "Numero");
  EXPECT_STREQ(copy.identifier.Text(), "3");
  EXPECT_FALSE(IsOwnSeries("3"));
}

TEST_F(SaveSeriesTest, CopyingTakesTheShownImagesWithTheirTextsAndDates) {
  writeCatalogue({{"RAD", "R", "Tutka", 5}});
  put("OmaLkm", "2");
  put("OmaNimi", "USER");
  SeriesEntry copy("RAD");
  copy.showMode = ShowMode::Newest;
  copy.newestCount = 3;
  // Marks the newest three of the five files, frames 2 to 4. These are the shown images that the
  // copy has to take; frames 0 and 1 must stay behind.
  SelectNewest(copy.frames, copy.showMode, copy.newestCount);
  std::vector<std::string> shown;
  for (int i = 2; i < 5; ++i) shown.push_back(copy.frames.frames[i]->fileName.Text());
  // Texts beside two of the shown images (one named in small letters) and a hidden one.
  auto textOf = [](std::string name, const char* extension) { return name.substr(0, 9) + extension; };
  // textOf keeps the first nine characters, an eight-character name and its dot, and adds the
  // extension: "R1234567.GIF" with "TXT" becomes "R1234567.TXT".
  testsupport::writeFile(images("R") / textOf(shown[0], "TXT"), "eka");
  // This text belongs to frame 0, which is not shown, so it must be missing from the new
  // directory.
  testsupport::writeFile(images("R") / textOf(copy.frames.frames[0]->fileName.Text(), "TXT"), "piilossa");
  // The text has to be found although its extension is in small letters; its copy is expected
  // under "TXT".
  const fs::path small = images("R") / textOf(shown[2], "txt");
  testsupport::writeFile(small, "kolmas");
  // A fixed date in the past, so that a copy stamped with the time of copying would fail the check
  // further down.
  platform::SetFileModificationTime(small.string(), cataloguetest::December3(15, 0));

  // The wait window, as it shows during the copy.
  std::vector<std::string> waitTexts;
  // With an interval of zero the timer fires whenever events are processed, so it sees the wait
  // window while the click on kSave is still running. It can do so because the copy lets events
  // through.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (MessageWindow* window : testsupport::VisibleWindowsOf<MessageWindow>())
      waitTexts.push_back(window->windowTitle().toStdString() + "|" + window->TextBar()->Text());
  });
  watch.start(0);
  saveAsNew(copy, "Kopio", true);
  watch.stop();

  EXPECT_EQ(dialog_->result(), kSave);
  // Three images and the two texts beside them: five names in all, with nothing from the hidden
  // frames.
  std::set<std::string> expected(shown.begin(), shown.end());
  expected.insert(textOf(shown[0], "TXT"));
  expected.insert(textOf(shown[2], "TXT"));
  EXPECT_EQ(namesIn(images("USER3")), expected);
  for (const std::string& name : shown) {
    std::time_t source = 0, copied = 0;
    platform::FileModificationTime((images("R") / name).string(), source);
    platform::FileModificationTime((images("USER3") / name).string(), copied);
    EXPECT_EQ(copied, source) << name;
    EXPECT_EQ(testsupport::readFile(images("USER3") / name), testsupport::readFile(images("R") / name));
  }
  std::time_t textTime = 0;
  platform::FileModificationTime((images("USER3") / textOf(shown[2], "TXT")).string(), textTime);
  EXPECT_EQ(textTime, cataloguetest::December3(15, 0));
  EXPECT_EQ(testsupport::readFile(images("USER3") / textOf(shown[2], "TXT")), "kolmas");

  EXPECT_EQ(get("Hakemisto.USER3", "Säilytä"), "0");
  EXPECT_EQ(get("Sarja.USER3", "Hakemisto"), "USER3");
  // The count stored for the new series is the newestCount of the working copy, and its directory
  // holds exactly that many images.
  EXPECT_EQ(get("Sarja.USER3", "Näytä"), "3");
  EXPECT_EQ(copy.frames.count, 3);
  EXPECT_EQ(CountSelected(copy.frames), 3);
  // Has to be an ASSERT, because front() on an empty vector is undefined.
  ASSERT_FALSE(waitTexts.empty());
  EXPECT_EQ(waitTexts.front(), "Odota...|Hetki ... Kopioidaan tiedostoja ...");
  EXPECT_TRUE(testsupport::VisibleWindowsOf<MessageWindow>().empty());
}

TEST_F(SaveSeriesTest, ChosenImagesAreCopiedAndComeBackAsTheNewestOnes) {
  writeCatalogue({{"RAD", "R", "Tutka", 4}});
  SeriesEntry copy("RAD");
  copy.showMode = ShowMode::Chosen;
  // Frames 0 and 2 of four are chosen. In the new directory they are the only two files, so
  // showing the newest two brings back exactly the chosen images.
  for (int i = 0; i < 4; ++i) copy.frames.frames[i]->selected = i == 0 || i == 2;
  copy.newestCount = 2;
  show(copy);
  // No click on kNewSeries is needed: with chosen images the dialog opens on it.
  dialog_->lineEdit(kDescription)->setText("Valitut");
  click(kSave);
  EXPECT_EQ(copy.frames.count, 2);
  EXPECT_EQ(copy.showMode, ShowMode::Newest);
  EXPECT_EQ(CountSelected(copy.frames), 2);
  EXPECT_STREQ(copy.identifier.Text(), "1");  // no OmaLkm and no OmaNimi
}

// ORVIKO.INI edited by hand: a series section or a directory that exists already is never
// taken over; the numbering goes on past it.
TEST_F(SaveSeriesTest, ATakenIdentifierIsPassedOver) {
  // With OmaLkm at 2 the next number is 3, but a section for USER3 stands here already, so the
  // count must go on to 4.
  writeCatalogue({{"RAD", "R", "Tutka", 2}, {"USER3", "USER3", "Käsin tehty", 0}});
  put("OmaLkm", "2");
  put("OmaNimi", "USER");
  // Holds USER4 in small letters. The sharing save below may still use that number, and the old
  // file must survive both saves.
  fs::create_directories(images("user4"));
  testsupport::writeFile(images("user4") / "vanha.txt", "ennestään");
  // fs::exists follows links and reports false for this one, so it would not show that the name is
  // taken. Copying into it would write to wherever the link leads, which the last check of the
  // test rules out.
  fs::create_symlink(workspace_.root() / "muualla", images("USER5"));  // leads nowhere

  SeriesEntry shared("RAD");
  saveAsNew(shared, "Jaettu", false);
  EXPECT_STREQ(shared.identifier.Text(), "USER4");  // sharing needs no directory
  EXPECT_EQ(get("Sarjat", "OmaLkm"), "4");
  EXPECT_EQ(get("Sarja.USER3", "Kuvaus"), "Käsin tehty");

  // Counts on from 4: USER5 is held by the link, so the copy goes to USER6.
  SeriesEntry copied("RAD");
  saveAsNew(copied, "Kopioitu", true);
  EXPECT_STREQ(copied.identifier.Text(), "USER6");
  EXPECT_EQ(get("Sarjat", "OmaLkm"), "6");
  // Passed-over numbers take no position: two series were listed and two were added, although
  // OmaLkm went from 2 to 6.
  EXPECT_EQ(get("Sarjat", "Lkm"), "4");
  EXPECT_EQ(namesIn(images("USER6")).size(), 2u);
  EXPECT_EQ(namesIn(images("user4")), std::set<std::string>{"vanha.txt"});
  EXPECT_FALSE(fs::exists(workspace_.root() / "muualla"));
}

// Another running copy that is changing the catalogue when "&Talleta" is pressed finishes
// first: the save then counts on from what that copy wrote, and neither loses its series.
TEST_F(SaveSeriesTest, ASaveWaitsForAnotherCopyChangingTheCatalogue) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  put("OmaNimi", "USER");
  // The dialog is opened and filled in before the other process writes, so counts remembered from
  // the opening would be out of date when kSave is clicked.
  SeriesEntry copy("RAD");
  show(copy);
  click(kNewSeries);
  dialog_->lineEdit(kDescription)->setText("Tämän ikkunan");

  // Carries one byte from the child once it holds the lock. The parent blocks in read until then,
  // so the save cannot start before the catalogue is locked.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    CatalogueLock lock;
    const char held = 'x';
    const bool told = write(ready[1], &held, 1) == 1;
    // Long enough for a save that does not wait to be over before this copy writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The child enters a complete series of its own while it holds the lock: own number 1,
    // position 2 and a section for USER1.
    const ProfileFile ini;
    ini.PutInt("Sarjat", "OmaLkm", 1);
    ini.PutInt("Sarjat", "Lkm", 2);
    ini.PutText("Sarjat", "Sarja2", "USER1");
    ini.PutText("Sarja.USER1", "Kuvaus", "Toisen ikkunan");
    // _exit skips destructors and exit handlers, so the child does not tear down the test's
    // workspace or the Qt state it shares by the fork. The lock ends with the process.
    _exit(told ? 0 : 1);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  close(ready[1]);
  click(kSave);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The save counts from the child's values: own number 1 + 1 = 2 and position 2 + 1 = 3. Without
  // the wait both processes would have claimed USER1 and Sarja2.
  EXPECT_STREQ(copy.identifier.Text(), "USER2");
  EXPECT_EQ(get("Sarjat", "OmaLkm"), "2");
  EXPECT_EQ(get("Sarjat", "Lkm"), "3");
  EXPECT_EQ(get("Sarjat", "Sarja2"), "USER1");
  EXPECT_EQ(get("Sarjat", "Sarja3"), "USER2");
  EXPECT_EQ(get("Sarja.USER1", "Kuvaus"), "Toisen ikkunan");
  EXPECT_EQ(get("Sarja.USER2", "Kuvaus"), "Tämän ikkunan");
}

TEST_F(SaveSeriesTest, PeruutaEscapeAndTheCloseBoxSaveNothing) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  const std::string before = ini();
  const std::function<void(SaveSeriesDialog&)> ways[] = {
      [](SaveSeriesDialog& d) { d.button(kCancel)->click(); },
      [](SaveSeriesDialog& d) { QTest::keyClick(d.lineEdit(kDescription), Qt::Key_Escape); },
      [](SaveSeriesDialog& d) { d.close(); },
  };
  for (const auto& way : ways) {
    SeriesEntry copy("RAD");
    show(copy);
    // Leaves a choice pending that differs from the opening state, so there is something to throw
    // away on each of the three ways out.
    click(kNewSeries);
    way(*dialog_);
    settle();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), kCancel);
  }
  // One comparison after all three ways is enough, since a write by any of them would remain in
  // the file.
  EXPECT_EQ(ini(), before);
}

// While the copy runs the dialog neither reacts nor closes.
TEST_F(SaveSeriesTest, ASaveRunsToItsEnd) {
  writeCatalogue({{"RAD", "R", "Tutka", 3}});
  put("OmaNimi", "USER");
  SeriesEntry copy("RAD");
  show(copy);
  click(kNewSeries);
  click(kCopy);
  // Limits the attempt to one, and shows at the end that the timer really ran during the save;
  // otherwise the test would pass without having tried anything.
  bool triedWhileSaving = false;
  QTimer meddle;
  QObject::connect(&meddle, &QTimer::timeout, [&] {
    // The timer may also fire before the save begins, when closing would simply cancel the dialog.
    if (!dialog_->IsSaving() || triedWhileSaving) return;
    triedWhileSaving = true;
    EXPECT_FALSE(dialog_->isEnabled());
    dialog_->close();
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
  });
  meddle.start(0);
  click(kSave);
  meddle.stop();
  EXPECT_TRUE(triedWhileSaving);
  EXPECT_EQ(dialog_->result(), kSave);
  // All three images have arrived and the result is kSave, so neither the close nor Escape cut the
  // copy short.
  EXPECT_EQ(namesIn(images("USER1")).size(), 3u);
  EXPECT_EQ(get("Sarja.USER1", "Hakemisto"), "USER1");
}

TEST_F(SaveSeriesTest, HelpOpensItsTopic) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  show(copy);
  click(kHelp);
  // Stays an empty address if no help window is visible, and then the comparison fails.
  QUrl topic;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "HelpViewer" && widget->isVisible()) topic = widget->findChild<QTextBrowser*>()->source();
  EXPECT_EQ(topic, QUrl("topic:130"));
  EXPECT_TRUE(dialog_->isVisible());
}

// "&Talleta" of the select series dialog saves the settings shown there and lists the new
// series.
TEST_F(SaveSeriesTest, TheSelectSeriesDialogOpensItAndListsTheNewSeries) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  put("OmaNimi", "USER");
  SeriesEntry copy("RAD");
  SelectSeriesDialog select(nullptr, copy, true);
  select.show();
  settle();
  select.button(806)->click();  // the settings panel, where "&Talleta" is
  settle();
  select.lineEdit(523)->setText("40");
  // Must be set up before the click on kSave, because that click opens the save dialog as a modal
  // one and returns after it has closed.
  testsupport::WhenNextModalAppears([](QWidget* shown) {
    auto* save = qobject_cast<SaveSeriesDialog*>(shown);
    ASSERT_NE(save, nullptr);
    save->button(kNewSeries)->click();
    save->lineEdit(kDescription)->setText("Hidas tutka");
    save->button(kSave)->click();
  });
  select.button(kSave)->click();
  settle();
  EXPECT_EQ(select.ListGetCount(501), 2);
  EXPECT_EQ(select.ListGetText(501, 1), "Hidas tutka");
  EXPECT_EQ(select.ListGetCurSel(501), 1);
  EXPECT_STREQ(copy.identifier.Text(), "USER1");
  EXPECT_EQ(get("Sarja.USER1", "Viive"), "4000");  // what the select series dialog showed
  // The interval of 40 tenths went to the new series alone; the series it was made from has no
  // Viive key, as before.
  EXPECT_EQ(get("Sarja.RAD", "Viive"), "-");
  EXPECT_TRUE(select.isVisible());
}

}  // namespace
