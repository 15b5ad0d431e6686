// The select series dialog, driven by control id on working copies of series built in the
// test: filling, the enabling rules, the counts, the transfer into the working copy, Ok with
// the display limit, deleting an own series, the two layouts and help.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

#include <filesystem>

#include "orviko/dialogs/selectseriesdialog.h"
#include "orviko/dialogs/tests/dialogtest.h"
#include "orviko/model/seriesentry.h"

namespace {

using cataloguetest::SeriesSpec;

// Controls of the dialog.
constexpr int kSeriesList = 501, kNewest = 502, kAll = 503, kChosen = 504, kCount = 505, kImages = 506;
// kOk and kCancel are also the values of result(). kSave and kDelete are shown or hidden according
// to the series, the editing flag and the layout.
constexpr int kOk = 800, kCancel = 801, kSave = 805, kSettings = 806, kDelete = 807, kHelp = 819;
// The ids from kZoomX to kZoom8 are consecutive, and the zoom test loops over that range, so 515
// and 517 are covered without names of their own.
constexpr int kBackground = 511, kForeground = 512, kZoomOn = 513, kZoomX = 514, kZoom2 = 516, kZoom8 = 518;
constexpr int kTwoWindows = 521, kInterval = 523, kAutoStart = 524;

// The tests write the catalogue first and then build the working copy, which reads it. The dialog
// works on that same object, so after a click on kOk the test reads the outcome straight from it.
class SelectSeriesTest : public dialogtest::DialogTest<SelectSeriesDialog> {
 protected:
  // With editing off the dialog offers neither kDelete nor kSave, whatever the series.
  SelectSeriesDialog& show(SeriesEntry& copy, bool editing = true) { return showDialog(copy, editing); }

  // Indices in frame order, which is oldest first, so the result can be compared directly with
  // range().
  static std::vector<int> selectedFrames(const SeriesEntry& entry) {
    std::vector<int> selected;
    for (int i = 0; i < entry.frames.count; ++i)
      if (entry.frames.frames[i]->selected) selected.push_back(i);
    return selected;
  }
  // The end is left out: range(5, 8) gives 5, 6 and 7. Equal bounds give an empty list.
  static std::vector<int> range(int from, int to) {
    std::vector<int> numbers;
    for (int i = from; i < to; ++i) numbers.push_back(i);
    return numbers;
  }

};

TEST(ImageLineText, DayAndTimeOrTheFileName) {
  struct Case {
    int year, month, day, hour, minute;
    const char* line;
  };
  // The fields follow std::tm: years count from 1900 and months from 0, so {95, 11, 3} is 3
  // December 1995. The line shows two digits of the year, which turns 100 into "00".
  const Case cases[] = {
      {95, 11, 3, 14, 30, "03.12.-95  14:30"},
      {100, 0, 1, 0, 0, "01.01.-00  00:00"},
      {124, 2, 28, 9, 5, "28.03.-24  09:05"},
      {76, 5, 6, 7, 8, "06.06.-76  07:08"},
      {75, 5, 6, 7, 8, "R1234567.GIF"},  // before 1976: not a real date
      {70, 0, 1, 12, 0, "R1234567.GIF"},
  };
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year;
    t.tm_mon = c.month;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    EXPECT_EQ(ImageLineText("R1234567.GIF", t), c.line);
  }
}

TEST_F(SelectSeriesTest, TwoSeriesWithOneDescriptionOpenOnTheLaterOne) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}, {"RAD2", "Q", "Tutka", 3}, {"SAT", "S", "Satelliitti", 1}});
  SeriesEntry copy("RAD");
  show(copy);
  // Two of the three lines read "Tutka". The entry is looked up by its description, and the later
  // match, row 1, ends up selected.
  EXPECT_EQ(dialog_->ListGetCount(kSeriesList), 3);
  EXPECT_EQ(dialog_->ListGetText(kSeriesList, 2), "Satelliitti");
  EXPECT_EQ(dialog_->ListGetCurSel(kSeriesList), 1);
  EXPECT_STREQ(copy.identifier.Text(), "RAD");  // the working copy is kept
  // Two images belong to RAD; RAD2 has three, so this shows that the selection did not load the
  // other series.
  EXPECT_EQ(dialog_->ListGetCount(kImages), 2);
}

TEST_F(SelectSeriesTest, ACopyMatchingNoSeriesIsReplacedByTheFirst) {
  writeCatalogue({{"SAT", "S", "Satelliitti", 3}, {"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  // The identifier RAD still exists in the catalogue; changing the description alone is enough to
  // lose the match.
  copy.description.Assign("Ei tällaista");
  show(copy);
  EXPECT_EQ(dialog_->ListGetCurSel(kSeriesList), 0);
  EXPECT_STREQ(copy.identifier.Text(), "SAT");
  EXPECT_EQ(dialog_->ListGetCount(kImages), 3);
}

TEST_F(SelectSeriesTest, ChoosingAnotherLineLoadsThatSeries) {
  // The two series have different numbers of images, so the count after the switch shows that the
  // list was filled again.
  writeCatalogue({{"SAT", "S", "Satelliitti", 3}, {"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("SAT");
  show(copy);
  dialog_->listBox(kSeriesList)->setCurrentRow(1);  // as the user's click
  settle();
  EXPECT_STREQ(copy.identifier.Text(), "RAD");
  EXPECT_EQ(dialog_->ListGetCount(kImages), 2);
}

TEST_F(SelectSeriesTest, ImageLinesAreOldestFirstWithTheNewestInView) {
  writeCatalogue({{"RAD", "R", "Tutka", 3}});
  SeriesEntry copy("RAD");
  show(copy);
  ASSERT_EQ(dialog_->ListGetCount(kImages), 3);
  // The test images lie ten minutes apart from 12:00, so index 2 is 12:20, the newest, and the
  // list makes it the current row.
  EXPECT_EQ(dialog_->ListGetText(kImages, 0), "03.12.-95  12:00");
  EXPECT_EQ(dialog_->ListGetText(kImages, 2), "03.12.-95  12:20");
  EXPECT_EQ(dialog_->listBox(kImages)->currentRow(), 2);
}

TEST_F(SelectSeriesTest, AVanishedFileIsDroppedFromTheWorkingCopy) {
  writeCatalogue({{"RAD", "R", "Tutka", 3}});
  SeriesEntry copy("RAD");
  // Removed after the working copy has read the directory, so the copy still lists a file that is
  // gone when the dialog opens.
  std::filesystem::remove(workspace_.cwd() / "kuvat" / "R" / copy.frames.frames[1]->fileName.Text());
  show(copy);
  EXPECT_EQ(copy.frames.count, 2);
  EXPECT_EQ(dialog_->ListGetCount(kImages), 2);
  // The former third image has moved up to index 1: the frames close the gap and keep their order.
  EXPECT_EQ(dialog_->ListGetText(kImages, 1), "03.12.-95  12:20");
  EXPECT_EQ(messages_.Count(), 0);
}

TEST_F(SelectSeriesTest, ChosenImagesAreSelectedInTheList) {
  writeCatalogue({{"RAD", "R", "Tutka", 4}});
  SeriesEntry copy("RAD");
  copy.showMode = ShowMode::Chosen;
  for (int i = 0; i < 4; ++i) copy.frames.frames[i]->selected = i == 1 || i == 3;
  show(copy);
  EXPECT_TRUE(checked(kChosen));
  EXPECT_FALSE(checked(kAll));
  EXPECT_EQ(dialog_->ListGetSelCount(kImages), 2);
  EXPECT_TRUE(dialog_->ListGetSel(kImages, 1));
  EXPECT_TRUE(dialog_->ListGetSel(kImages, 3));
  EXPECT_TRUE(enabled(kImages));
  // The count is locked here because it follows from the lines selected in the list.
  EXPECT_FALSE(enabled(kCount));
}

TEST_F(SelectSeriesTest, EachShowModePutsItsCount) {
  // Näytä=2 in the series section makes the dialog open on the newest two of the six images.
  writeCatalogue({{"RAD", "R", "Tutka", 6, 8, 6, "Näytä=2\n"}});
  SeriesEntry copy("RAD");
  show(copy);
  EXPECT_TRUE(checked(kNewest));
  EXPECT_EQ(dialog_->GetDlgItemText(kCount), "2");
  click(kAll);
  EXPECT_EQ(dialog_->GetDlgItemText(kCount), "6");  // the files of the directory
  EXPECT_FALSE(enabled(kCount));
  click(kChosen);
  // No frame was picked before, so the count starts from zero and then follows the selection in
  // the list.
  EXPECT_EQ(dialog_->GetDlgItemText(kCount), "0");
  EXPECT_TRUE(enabled(kImages));
  dialog_->listBox(kImages)->item(4)->setSelected(true);  // as the user's click
  dialog_->listBox(kImages)->item(5)->setSelected(true);
  settle();
  EXPECT_EQ(dialog_->GetDlgItemText(kCount), "2");
  click(kNewest);
  EXPECT_EQ(dialog_->GetDlgItemText(kCount), "2");  // the working copy's n
  EXPECT_TRUE(enabled(kCount));
  EXPECT_FALSE(enabled(kImages));
}

TEST_F(SelectSeriesTest, MoreNewestThanFilesShowsAllWithANote) {
  writeCatalogue({{"RAD", "R", "Tutka", 15}});
  SeriesEntry copy("RAD");
  show(copy);
  click(kNewest);
  type(kCount, "20");
  click(kOk);
  EXPECT_EQ(dialog_->result(), kOk);
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Texts()[0], "Huomautus:\n  Vain 15 kuvaa saatavilla");
  EXPECT_EQ(copy.showMode, ShowMode::Newest);
  // The number asked for is kept although 15 files exist; only the selection is cut, to frames 0
  // to 14.
  EXPECT_EQ(copy.newestCount, 20);
  EXPECT_EQ(selectedFrames(copy), range(0, 15));
}

TEST_F(SelectSeriesTest, NewestCountSelectsTheNewestFiles) {
  writeCatalogue({{"RAD", "R", "Tutka", 8}});
  SeriesEntry copy("RAD");
  show(copy);
  click(kNewest);
  type(kCount, "3");
  click(kOk);
  // Eight files less three leaves 5 as the first selected index.
  EXPECT_EQ(selectedFrames(copy), range(5, 8));
  EXPECT_EQ(messages_.Count(), 0);
}

// One row of the limit test: the program settings, how many files there are, how they are picked,
// and what should remain selected.
struct LimitCase {
  const char* settings;
  int files;
  int chosen;  // 0: "Kaikki kuvat"; else the newest `chosen` files picked one by one
  int shown;
  // Null where no message may appear.
  const char* note;
};

// The limit is Kuvamäärä when that lies within 1 to 100. A missing, zero or negative value and one
// of 250 all end at 100 here. The wording of the note depends on which limit cut the selection.
TEST_F(SelectSeriesTest, OkKeepsTheNewestShownImagesWithinTheLimit) {
  const LimitCase cases[] = {
      {"[Asetukset]\nKuvamäärä=0\n", 150, 0, 100, "Ohjelma näyttää enintään 100 kuvaa kerrallaan."},
      {"", 150, 0, 100, "Ohjelma näyttää enintään 100 kuvaa kerrallaan."},
      {"[Asetukset]\nKuvamäärä=250\n", 120, 0, 100, "Ohjelma näyttää enintään 100 kuvaa kerrallaan."},
      {"[Asetukset]\nKuvamäärä=30\n", 60, 50,  30,
       "Näytetään vain 30 kuvaa!\nLisää kuvia voit saada muuttamalla ohjelman asetuksia."},
      {"[Asetukset]\nKuvamäärä=30\n", 60, 30, 30, nullptr},
      {"[Asetukset]\nKuvamäärä=-5\n", 101, 0, 100, "Ohjelma näyttää enintään 100 kuvaa kerrallaan."},
  };
  for (const LimitCase& c : cases) {
    // Clears the files of the previous row, which would otherwise mix with a smaller set: 150
    // images are followed by 120 and later by 60.
    std::filesystem::remove_all(workspace_.cwd() / "kuvat");
    writeCatalogue({{"RAD", "R", "Tutka", c.files}}, c.settings);
    SeriesEntry copy("RAD");
    show(copy);
    if (c.chosen == 0) {
      click(kAll);
    } else {
      click(kChosen);
      // Picks from the newest end. With 60 files and 50 chosen these are 10 to 59; the limit of 30
      // then leaves 30 to 59.
      for (int i = c.files - c.chosen; i < c.files; ++i) dialog_->listBox(kImages)->item(i)->setSelected(true);
      settle();
    }
    // Messages add up over the rows, so each row compares with the count before its own click on
    // kOk.
    const int before = messages_.Count();
    click(kOk);
    EXPECT_EQ(dialog_->result(), kOk) << c.settings;
    EXPECT_EQ(selectedFrames(copy), range(c.files - c.shown, c.files)) << c.settings;
    if (c.note) {
      ASSERT_EQ(messages_.Count(), before + 1) << c.settings;
      EXPECT_EQ(messages_.Texts().back(), c.note);
    } else {
      // Thirty chosen images with a limit of 30 fit exactly and must not bring up the note.
      EXPECT_EQ(messages_.Count(), before) << c.settings;
    }
  }
}

TEST_F(SelectSeriesTest, TheLimitNoteIsNotShownWhenMessagesAreOff) {
  writeCatalogue({{"RAD", "R", "Tutka", 110}});
  SeriesEntry copy("RAD");
  show(copy);
  click(kAll);
  SetMessagesAllowed(false);
  click(kOk);
  EXPECT_EQ(messages_.Count(), 0);
  // Turning the messages off silences the note but not the limit: 110 files less 100 leaves 10 as
  // the first index.
  EXPECT_EQ(selectedFrames(copy), range(10, 110));
}

TEST_F(SelectSeriesTest, TwoWindowsSwitchesAutoStartOnAndLocksIt) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  show(copy);
  click(kSettings);
  ASSERT_FALSE(checked(kAutoStart));
  click(kTwoWindows);
  EXPECT_TRUE(checked(kAutoStart));
  EXPECT_FALSE(enabled(kAutoStart));
  click(kTwoWindows);
  // Switching two windows off again unlocks the box but leaves it checked; the earlier unchecked
  // state does not come back.
  EXPECT_TRUE(checked(kAutoStart));
  EXPECT_TRUE(enabled(kAutoStart));
}

TEST_F(SelectSeriesTest, ZoomingOnWithoutAFactorChoosesTwo) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  show(copy);
  click(kSettings);
  ASSERT_FALSE(checked(kZoomOn));
  // The factors and the position boxes are locked as long as zooming is off.
  for (int id = kZoomX; id <= kZoom8; ++id) EXPECT_FALSE(enabled(id)) << id;
  click(kZoomOn);
  // The series has no stored factor, so one is chosen for the user; otherwise zooming would be on
  // with no factor checked.
  EXPECT_TRUE(checked(kZoom2));
  for (int id = kZoomX; id <= kZoom8; ++id) EXPECT_TRUE(enabled(id)) << id;
  click(kZoom8);
  click(kOk);
  EXPECT_EQ(copy.zoom, 8);
}

TEST_F(SelectSeriesTest, SettingsShowAndTransferTheWorkingCopy) {
  // Each value differs from what is entered later, except Zoom and ZoomY, which are left alone to
  // check that untouched settings survive kOk.
  writeCatalogue({{"RAD", "R", "Tutka", 2, 8, 6, "Koko=2\nIkkuna=0\nTeksti=1\nZoom=4\nZoomX=30\nZoomY=40\nViive=1000\n"}});
  SeriesEntry copy("RAD");
  show(copy);
  EXPECT_TRUE(checked(520));
  EXPECT_TRUE(checked(522));
  EXPECT_TRUE(checked(kZoomOn));
  EXPECT_TRUE(checked(517));
  EXPECT_EQ(dialog_->GetDlgItemText(kZoomX), "30");
  EXPECT_EQ(dialog_->GetDlgItemText(kInterval), "10");  // tenths of a second
  click(519);
  click(522);
  // The box counts tenths of a second while the working copy holds milliseconds: 1000 is shown as
  // "10", and "25" comes back as 2500.
  type(kInterval, "25");
  type(kZoomX, "7");
  click(kOk);
  EXPECT_EQ(copy.size, 1);
  EXPECT_EQ(copy.textWindow, 0);
  EXPECT_EQ(copy.interval, 2500);
  EXPECT_EQ(copy.zoom, 4);
  EXPECT_EQ(copy.zoomX, 7);
  EXPECT_EQ(copy.zoomY, 40);
}

TEST_F(SelectSeriesTest, AnIntervalBeyondTheLongestIsHeldThere) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  show(copy);
  // 400 tenths would be 40000 milliseconds; the working copy gets kMaxFrameInterval instead.
  type(kInterval, "400");
  click(kOk);
  EXPECT_EQ(copy.interval, kMaxFrameInterval);
}

TEST_F(SelectSeriesTest, LayerListsHoldTheDirectoryAndSelectTheStoredName) {
  writeCatalogue({{"RAD", "R", "Tutka", 2, 8, 6, "Taustat=T\nPohja=puuttuu.bmp\n"}});
  // Taustat=T names one subdirectory used under both "taustat" and "edustat", so each list gets
  // the same two files after its "<ei kuvaa>" line.
  for (const char* name : {"KARTTA.BMP", "MAASTO.GIF"}) {
    testbmp::WriteBmp(workspace_.cwd() / "taustat" / "T" / name, 8, 6, FrameColours(), [](int, int) { return 0; });
    testbmp::WriteBmp(workspace_.cwd() / "edustat" / "T" / name, 8, 6, FrameColours(), [](int, int) { return 0; });
  }
  SeriesEntry copy("RAD");
  show(copy);
  EXPECT_EQ(dialog_->ComboGetCount(kBackground), 3);
  EXPECT_EQ(dialog_->ComboGetLBText(kBackground, 0), "<ei kuvaa>");
  EXPECT_EQ(dialog_->ComboGetCurSel(kBackground), -1);  // the stored picture has gone
  EXPECT_EQ(dialog_->ComboGetCurSel(kForeground), 0);   // none stored: "<ei kuvaa>"
  // Row 0 is "<ei kuvaa>" and the files follow by name, so row 2 is MAASTO.GIF.
  dialog_->ComboSetCurSel(kForeground, 2);
  click(kOk);
  EXPECT_STREQ(copy.frames.backgroundLayer.Text(), "puuttuu.bmp");  // kept without a selection
  EXPECT_STREQ(copy.frames.foregroundLayer.Text(), "MAASTO.GIF");

  copy.frames.backgroundLayer.Assign("kartta");  // a prefix, in another case
  show(copy);
  EXPECT_EQ(dialog_->ComboGetLBText(kBackground, dialog_->ComboGetCurSel(kBackground)), "KARTTA.BMP");
  // Choosing "<ei kuvaa>" is stored as an empty name, not as the text of the line.
  dialog_->ComboSetCurSel(kForeground, 0);
  click(kOk);
  // With a line selected, the full file name replaces the prefix that had matched it.
  EXPECT_STREQ(copy.frames.backgroundLayer.Text(), "KARTTA.BMP");
  EXPECT_STREQ(copy.frames.foregroundLayer.Text(), "");
}

// One row: the series, the editing flag, whether the settings panel is open, and which of the two
// buttons must then be visible.
struct VisibilityCase {
  const char* id;
  bool editing;
  bool full;
  bool deleteShown;
  bool saveShown;
};

TEST_F(SelectSeriesTest, DeleteAndSaveAppearOnlyWhereTheyMayBeUsed) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}, {"USER1", "R", "Oma tutka", 0}});
  // Delete needs editing and an own series, in either layout. Save needs editing and the open
  // settings panel, and the kind of series makes no difference to it.
  const VisibilityCase cases[] = {
      {"USER1", true, false, true, false},  {"USER1", true, true, true, true},
      {"USER1", false, false, false, false}, {"USER1", false, true, false, false},
      {"RAD", true, false, false, false},    {"RAD", true, true, false, true},
  };
  for (const VisibilityCase& c : cases) {
    SeriesEntry copy(c.id);
    show(copy, c.editing);
    if (c.full) click(kSettings);
    EXPECT_EQ(visible(kDelete), c.deleteShown) << c.id << c.editing << c.full;
    EXPECT_EQ(visible(kSave), c.saveShown) << c.id << c.editing << c.full;
  }
}

TEST_F(SelectSeriesTest, DeleteRemovesTheOwnSeriesAndRefillsTheList) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}, {"USER1", "U", "Oma", 2}});
  SeriesEntry copy("USER1");
  show(copy);
  ASSERT_EQ(dialog_->ListGetCurSel(kSeriesList), 1);
  click(kDelete);
  // Both questions answered OK: the series and its own image directory go.
  ASSERT_EQ(messages_.Count(), 2);
  EXPECT_EQ(messages_.Texts()[0], "Tuhotaanko kuvasarja:  Oma ?");
  // U is the image directory of USER1, and RAD uses another one, so it can go together with the
  // series.
  EXPECT_FALSE(std::filesystem::exists(workspace_.cwd() / "kuvat" / "U"));
  EXPECT_EQ(dialog_->ListGetCount(kSeriesList), 1);
  // The deleted series cannot stay in the working copy, so the remaining one is loaded; as RAD is
  // not an own series, the delete button disappears.
  EXPECT_STREQ(copy.identifier.Text(), "RAD");
  EXPECT_FALSE(visible(kDelete));
  EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(SelectSeriesTest, TheTwoLayoutsEndAtTheirDividers) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  show(copy);
  const QRect edge = dialog_->control(528)->geometry();
  const QRect animation = dialog_->control(529)->geometry();
  const int margin = dialog_->control(527)->geometry().left();
  // x + width is used because QRect::right() lies one less than the true edge.
  EXPECT_EQ(dialog_->size(), QSize(edge.x() + edge.width(), edge.y() + edge.height()));
  EXPECT_FALSE(visible(kBackground));
  click(kSettings);
  // The large layout ends at control 529 with a margin added on both axes, the margin being the
  // left offset of control 527.
  EXPECT_EQ(dialog_->size(), QSize(margin + animation.x() + animation.width(), margin + animation.y() + animation.height()));
  EXPECT_TRUE(visible(kBackground));
  EXPECT_TRUE(visible(kAutoStart));
  click(kSettings);
  EXPECT_EQ(dialog_->width(), edge.x() + edge.width());
}

TEST_F(SelectSeriesTest, HelpOpensTheTopicOfTheLayoutShown) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  show(copy);
  // Looks again at each call, since the topic changes while the dialog stays open. If no help
  // window is visible it returns an empty address, which fails the comparison.
  auto topic = [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "HelpViewer" && widget->isVisible()) return widget->findChild<QTextBrowser*>()->source();
    return QUrl();
  };
  click(kHelp);
  EXPECT_EQ(topic(), QUrl("topic:120"));
  click(kSettings);
  click(kHelp);
  EXPECT_EQ(topic(), QUrl("topic:125"));
  EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(SelectSeriesTest, EnterIsOkAndEscapeIsCancel) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}});
  SeriesEntry copy("RAD");
  // The same working copy serves both rounds, and the dialog is shown anew for each key because
  // the first one closes it.
  for (const auto& [key, result] : {std::pair{Qt::Key_Escape, kCancel}, std::pair{Qt::Key_Return, kOk}}) {
    show(copy);
    dialog_->activateWindow();
    // The key goes to the series list and not to the dialog, so the test also shows that the list
    // does not swallow Enter or Escape.
    QTest::keyClick(dialog_->control(kSeriesList), key);
    settle();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), result);
  }
}

TEST_F(SelectSeriesTest, AnEmptyCatalogueOpensOnNoSeries) {
  writeCatalogue({});
  // No section exists for this identifier; after the dialog has opened on the empty list the
  // identifier is empty as well.
  SeriesEntry copy("RAD");
  show(copy);
  EXPECT_EQ(dialog_->ListGetCount(kSeriesList), 0);
  EXPECT_EQ(dialog_->ListGetCount(kImages), 0);
  EXPECT_STREQ(copy.identifier.Text(), "");
  // Ok must also work with no series and no frames to transfer.
  click(kOk);
  EXPECT_EQ(dialog_->result(), kOk);
}

}  // namespace
