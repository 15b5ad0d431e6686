/*
 * Builds dialogs from constant templates and checks their geometry, keyboard behaviour and the
 * commands that reach the handler. Most tests use one shared template and a dialog that records
 * its commands, so an exact comparison also catches a command sent twice or sent for a change made
 * by the program. Modal tests queue their key or mouse action first, because execute() returns
 * only when the dialog has ended. Tests of keyboard focus show the dialog and wait for its window
 * to be active before sending keys.
 */
#include "platform/gui/templatedialog.h"

#include <array>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "testsupport/modaldriver.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace platform {
namespace {

using Kind = ControlKind;

// The order carries meaning: GroupStart opens a group that runs up to the next one, so 110 and 111
// form one radio group and 120 and 121 another, and the label 101 stands just before the edit it
// serves. Positions and sizes are in dialog units, not pixels.
constexpr ControlTemplate kControls[] = {
    {101, Kind::StaticText, "&Nimi:", 4, 4, 30, 8},
    {102, Kind::Edit, "", 36, 3, 60, 12},
    {110, Kind::RadioButton, "&Yksi", 4, 20, 40, 10, CtlStyle::GroupStart},
    {111, Kind::RadioButton, "&Kaksi", 4, 30, 40, 10},
    {120, Kind::RadioButton, "&Kolme", 50, 20, 40, 10, CtlStyle::GroupStart},
    {121, Kind::RadioButton, "&Neljä", 50, 30, 40, 10},
    {130, Kind::CheckBox, "&Valinta", 4, 42, 50, 10, CtlStyle::GroupStart},
    {140, Kind::ListBox, "", 4, 54, 60, 40, CtlStyle::Notify | CtlStyle::Sorted},
    {150, Kind::ComboBox, "", 70, 54, 60, 50, CtlStyle::DropDownList},
    {-1, Kind::StaticText, "Ei && pikanäppäintä", 70, 70, 60, 8, CtlStyle::NoPrefix},
    {160, Kind::GroupBox, "Ryhmä", 2, 16, 96, 36},
    {800, Kind::PushButton, "&OK", 140, 4, 40, 14, CtlStyle::DefaultButton},
    {801, Kind::PushButton, "&Peruuta", 140, 22, 40, 14},
};

constexpr DialogTemplate kDialog{"Koe", 10, 10, 190, 110,
                                 DlgStyle::Popup | DlgStyle::Caption | DlgStyle::SystemMenu,
                                 kControls};

struct Command {
  int id{0};
  int notify{0};
  // Lets the tests compare whole vectors of commands, which fixes their order and number as well
  // as their contents.
  bool operator==(const Command&) const = default;
};

// Records what reaches the command handler and ends on the dialog's own OK and Cancel ids.
class RecordingDialog : public TemplateDialog {
 public:
  explicit RecordingDialog(const DialogTemplate& dialog = kDialog) : TemplateDialog(nullptr, dialog) {}
  std::vector<Command> commands;

 protected:
  // Records before ending, so the command that closes the dialog is in the list too. Both the
  // template's own 800 and 801 and the standard ids end it, since Enter and Escape can produce the
  // standard ones without any such button.
  void command(int id, int notify) override {
    commands.push_back({id, notify});
    if (id == 800 || id == 801 || id == IDOK || id == IDCANCEL) endDialog(id);
  }
};

class TemplateDialogTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is constructed.
  void SetUp() override { testsupport::GuiApplication(); }
  testsupport::ScopedWorkspace workspace;
};

TEST(MapDialogRectTest, ScalesByQuarterWidthAndEighthHeightRounded) {
  struct Case {
    QRect units;
    QSize base;
    QRect pixels;
  };
  // Across, pixels are units * width / 4, and down, units * height / 8. In the second case 163 * 6
  // / 4 = 244.5 gives 245 and 77 * 13 / 8 = 125.125 gives 125; in the third -1 * 14 / 8 = -1.75
  // gives -2.
  const Case cases[] = {
      {{4, 8, 4, 8}, {6, 13}, {6, 13, 6, 13}},
      {{163, 77, 1, 1}, {6, 13}, {245, 125, 2, 2}},  // 244.5 rounds up, 1.625 rounds to 2
      {{0, -1, 2, 172}, {7, 14}, {0, -2, 4, 301}},   // negative positions round away from 0
      {{50, 37, 0, 0}, {5, 12}, {63, 56, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapDialogRect(c.units, c.base), c.pixels) << c.units.x() << "," << c.units.y();
}

TEST_F(TemplateDialogTest, BuildsEveryControlAtItsPixelPlace) {
  RecordingDialog dialog;
  const QSize base = DialogBaseUnits(DialogFont());
  EXPECT_EQ(dialog.baseUnits(), base);
  EXPECT_GT(base.width(), 0);
  EXPECT_EQ(dialog.size(), MapDialogRect({0, 0, 190, 110}, base).size());
  EXPECT_EQ(dialog.windowTitle(), QString("Koe"));
  for (const ControlTemplate& item : kControls) {
    // An id of -1 cannot be looked up, and the combo box has a height rule of its own, checked
    // below.
    if (item.id < 0 || item.kind == Kind::ComboBox) continue;
    ASSERT_NE(dialog.control(item.id), nullptr) << item.id;
    EXPECT_EQ(dialog.control(item.id)->geometry(),
              MapDialogRect({item.x, item.y, item.width, item.height}, base))
        << item.id;
  }
  const QRect combo = dialog.control(150)->geometry();
  EXPECT_EQ(combo.topLeft(), MapDialogRect({70, 54, 0, 0}, base).topLeft());
  // The template's 50 units include the list when it is dropped down; the closed widget must be
  // lower than that.
  EXPECT_LT(combo.height(), MapDialogRect({0, 0, 0, 50}, base).height());
}

TEST_F(TemplateDialogTest, FindsControlsByIdAndKind) {
  RecordingDialog dialog;
  EXPECT_NE(dialog.lineEdit(102), nullptr);
  EXPECT_NE(dialog.listBox(140), nullptr);
  EXPECT_NE(dialog.comboBox(150), nullptr);
  EXPECT_NE(dialog.label(101), nullptr);
  EXPECT_NE(qobject_cast<QRadioButton*>(dialog.button(110)), nullptr);
  // The typed lookups answer null for a control of another kind, just as for an unknown id, so a
  // caller never gets a wrongly cast pointer.
  EXPECT_EQ(dialog.lineEdit(140), nullptr);  // a list box is no edit
  EXPECT_EQ(dialog.control(999), nullptr);
  EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.control(800))->isDefault());
  // The buddy is what makes the label's mnemonic move the focus to the edit.
  EXPECT_EQ(dialog.label(101)->buddy(), dialog.control(102));
}

// Text read back keeps its ampersand, so what a caller gets can be set again without losing the
// mnemonic.
TEST_F(TemplateDialogTest, StaticTextShowsMnemonicsButReturnsItsOwnText) {
  RecordingDialog dialog;
  EXPECT_EQ(dialog.GetDlgItemText(101), "&Nimi:");
  dialog.SetDlgItemText(101, "&Uusi nimi:");
  EXPECT_EQ(dialog.GetDlgItemText(101), "&Uusi nimi:");
  // This label has the id -1, so it has to be found by its text among the dialog's children.
  const auto labels = dialog.findChildren<QLabel*>();
  const auto noPrefix = std::find_if(labels.begin(), labels.end(), [](QLabel* l) {
    return l->text().startsWith("Ei");
  });
  ASSERT_NE(noPrefix, labels.end());
  // Both ampersands stay in the text; mnemonic handling would show them as one.
  EXPECT_EQ((*noPrefix)->text(), QString("Ei && pikanäppäintä"));
}

TEST_F(TemplateDialogTest, EnterGivesTheDefaultButtonEscapeAndCloseBoxGiveCancel) {
  {
    RecordingDialog dialog;
    testsupport::WhenNextModalAppears([](QWidget* shown) {
      // The focus is put on a control that is no push button, so Return falls to the default
      // button.
      shown->findChild<QCheckBox*>()->setFocus();
      QTest::keyClick(shown->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.execute(), 800);
    EXPECT_EQ(dialog.commands, (std::vector<Command>{{800, BN_CLICKED}}));
  }
  {
    RecordingDialog dialog;
    testsupport::WhenNextModalAppears([](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    // Escape yields the standard id although the template's own cancel button is 801.
    EXPECT_EQ(dialog.execute(), IDCANCEL);
    EXPECT_EQ(dialog.commands, (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
  }
  {
    RecordingDialog dialog;
    testsupport::WhenNextModalAppears([](QWidget* shown) { shown->close(); });
    EXPECT_EQ(dialog.execute(), IDCANCEL);
    EXPECT_EQ(dialog.commands, (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
  }
}

// A dialog that closes from its frame in a way of its own, while Escape stays Cancel.
TEST_F(TemplateDialogTest, TheCloseBoxIsToldApartFromEscape) {
  class ClosingDialog : public RecordingDialog {
   public:
    int closeRequests = 0;

   protected:
    void closeRequested() override {
      ++closeRequests;
      // Not ending the dialog is the refusal: it then has to stay open, which the action below
      // checks between its two closes.
      if (closeRequests > 1) endDialog(42);  // the first request is refused
    }
  };
  ClosingDialog dialog;
  testsupport::WhenNextModalAppears([](QWidget* shown) {
    shown->close();
    EXPECT_TRUE(shown->isVisible());
    shown->close();
  });
  EXPECT_EQ(dialog.execute(), 42);
  EXPECT_EQ(dialog.closeRequests, 2);
  // With closeRequested overridden, the close box no longer produces a cancel command.
  EXPECT_TRUE(dialog.commands.empty());

  // The same object is executed a second time after it has ended. The count stays at 2, so Escape
  // does not pass through closeRequested.
  testsupport::WhenNextModalAppears([](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
  EXPECT_EQ(dialog.execute(), IDCANCEL);
  EXPECT_EQ(dialog.closeRequests, 2);
  EXPECT_EQ(dialog.commands, (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(TemplateDialogTest, ArrowKeysMoveThroughARadioGroupAndCheck) {
  RecordingDialog dialog;
  dialog.show();
  dialog.activateWindow();
  // Focus changes take effect only in an active window, so the keys would miss their target
  // without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // Checked by the program, which sends no command: the list compared below holds the key presses
  // alone.
  dialog.CheckDlgButton(110, BST_CHECKED);
  dialog.CheckDlgButton(120, BST_CHECKED);
  dialog.button(110)->setFocus();
  struct Step {
    Qt::Key key;
    int focused;
  };
  // Down and Right go on, Up and Left go back, both round the end of the group.
  const Step steps[] = {{Qt::Key_Down, 111}, {Qt::Key_Down, 110}, {Qt::Key_Up, 111}, {Qt::Key_Left, 110},
                        {Qt::Key_Right, 111}};
  // From 110: Down to 111, Down round the end to 110, Up round the start to 111, Left to 110,
  // Right to 111. Each step moves focus and check together and sends one command.
  for (const Step& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), step.key);
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(step.focused)) << step.focused;
    EXPECT_EQ(dialog.IsDlgButtonChecked(step.focused), BST_CHECKED) << step.focused;
    EXPECT_EQ(dialog.IsDlgButtonChecked(step.focused == 110 ? 111 : 110), BST_UNCHECKED);
  }
  EXPECT_EQ(dialog.commands, (std::vector<Command>{{111, 0}, {110, 0}, {111, 0}, {110, 0}, {111, 0}}));
  EXPECT_EQ(dialog.IsDlgButtonChecked(120), BST_CHECKED);  // the other group is left alone

  // A disabled button is passed over; alone in its group, a button keeps the focus.
  dialog.EnableDlgItem(110, false);
  // From 111 the one neighbour, 110, is disabled, so the search comes back to where it began. The
  // count stays at 5: a key that moves nothing sends no command.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), dialog.control(111));
  EXPECT_EQ(dialog.commands.size(), 5u);
}

// A group box frames its controls without being their parent: its mnemonic goes to the first
// of them that Tab would reach.
TEST_F(TemplateDialogTest, AGroupBoxMnemonicFocusesTheControlsItFrames) {
  constexpr ControlTemplate controls[] = {
      {10, Kind::Edit, "", 4, 4, 40, 12},
      {20, Kind::GroupBox, "&Ryhmä", 2, 20, 90, 40},
      {21, Kind::RadioButton, "Yksi", 6, 30, 40, 10, CtlStyle::GroupStart},
      {22, Kind::RadioButton, "Kaksi", 6, 42, 40, 10},
      {30, Kind::GroupBox, "&Lista", 2, 62, 90, 40},
      {31, Kind::ListBox, "", 6, 72, 60, 26},
  };
  RecordingDialog dialog({"", 0, 0, 100, 110, DlgStyle::Popup, controls});
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // With 22 checked, Tab enters the group there and not at 21. The mnemonic has to follow that
  // rule and not simply take the first control in the frame.
  dialog.CheckDlgButton(22, BST_CHECKED);
  dialog.lineEdit(10)->setFocus();
  QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), dialog.control(22));
  QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), dialog.control(31));
  // Moving the focus by mnemonic neither clicks a radio button nor selects a line in the list.
  EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(TemplateDialogTest, TabReachesARadioGroupAtItsCheckedButton) {
  RecordingDialog dialog;
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // None checked: the group's first button is its stop.
  EXPECT_EQ(dialog.control(110)->focusPolicy(), Qt::StrongFocus);
  // ClickFocus keeps a button reachable by mouse but out of the Tab order, which gives the group a
  // single stop.
  EXPECT_EQ(dialog.control(111)->focusPolicy(), Qt::ClickFocus);
  // Checking by the program has to move the stop as well, or Tab would land on a button that is
  // not checked.
  dialog.CheckDlgButton(111, BST_CHECKED);
  EXPECT_EQ(dialog.control(110)->focusPolicy(), Qt::ClickFocus);
  dialog.lineEdit(102)->setFocus();
  QTest::keyClick(dialog.lineEdit(102), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.control(111));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // One Tab leaves the group: it does not stop at the other button in it.
  EXPECT_EQ(QApplication::focusWidget(), dialog.control(120));  // the next group, once
}

// The default button is 800, yet the result is 801: the focused push button takes precedence over
// the default.
TEST_F(TemplateDialogTest, EnterOnAFocusedButtonPressesThatButton) {
  RecordingDialog dialog;
  testsupport::WhenNextModalAppears([](QWidget* shown) {
    auto* cancel = static_cast<RecordingDialog*>(shown)->button(801);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.execute(), 801);
}

TEST_F(TemplateDialogTest, EnterWithoutDefaultButtonGivesIdOk) {
  // The button lacks the DefaultButton style, so Enter in the edit has no button to fall to.
  constexpr ControlTemplate controls[] = {{1, Kind::PushButton, "&Ok", 4, 4, 30, 14},
                                          {50, Kind::Edit, "", 4, 20, 30, 12}};
  RecordingDialog dialog({"", 0, 0, 60, 40, DlgStyle::Popup, controls});
  testsupport::WhenNextModalAppears([](QWidget* shown) {
    auto* edit = static_cast<RecordingDialog*>(shown)->lineEdit(50);
    edit->setFocus();
    // Key_Enter is the key on the number pad; the other tests send Key_Return.
    QTest::keyClick(edit, Qt::Key_Enter);
  });
  EXPECT_EQ(dialog.execute(), IDOK);
}

// Clearing has to stop at the borders of the group: 120 is checked first and must survive the
// clicks on 110 and 111.
TEST_F(TemplateDialogTest, RadioButtonsClearOnlyTheirOwnGroup) {
  RecordingDialog dialog;
  dialog.show();
  dialog.CheckDlgButton(120, BST_CHECKED);
  QTest::mouseClick(dialog.button(110), Qt::LeftButton);
  QTest::mouseClick(dialog.button(111), Qt::LeftButton);
  QTest::mouseClick(dialog.button(111), Qt::LeftButton);  // a checked radio stays checked
  EXPECT_EQ(dialog.IsDlgButtonChecked(110), BST_UNCHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(111), BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(120), BST_CHECKED);
  // The third click changes no state but still sends its command, so a handler must cope with a
  // repeat.
  EXPECT_EQ(dialog.commands, (std::vector<Command>{{110, 0}, {111, 0}, {111, 0}}));
  // Takes the first and last id of a range and the one to check; the others in the range are
  // cleared.
  dialog.CheckRadioButton(120, 121, 121);
  EXPECT_EQ(dialog.IsDlgButtonChecked(120), BST_UNCHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(121), BST_CHECKED);
}

TEST_F(TemplateDialogTest, GetDlgItemIntFollowsTheSixteenBitRule) {
  struct Case {
    const char* text;
    bool isSigned;
    bool ok;
    int value;
  };
  // Signed values run from -32768 to 32767 and unsigned ones from 0 to 65535, so "32768" fails as
  // signed and "-7" as unsigned. Blanks around the number are accepted, blanks or letters within
  // it are not. A failure gives 0, which makes the flag the only way to tell it from a real zero.
  const Case cases[] = {
      {"42", true, true, 42},        {"  -7 ", true, true, -7},   {"-7", false, false, 0},
      {"32767", true, true, 32767},  {"32768", true, false, 0},   {"65535", false, true, 65535},
      {"65536", false, false, 0},    {"12a", true, false, 0},     {"", true, false, 0},
      {"-", true, false, 0},         {"1 2", true, false, 0},     {"-32768", true, true, -32768},
  };
  RecordingDialog dialog;
  for (const Case& c : cases) {
    dialog.SetDlgItemText(102, c.text);
    // Starts as the opposite of what is expected, so a call that left the flag untouched would
    // fail.
    bool ok = !c.ok;
    EXPECT_EQ(dialog.GetDlgItemInt(102, &ok, c.isSigned), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
  }
  dialog.SetDlgItemInt(102, -12);
  EXPECT_EQ(dialog.GetDlgItemText(102), "-12");
}

TEST_F(TemplateDialogTest, SortedListBoxAndPrefixSearch) {
  RecordingDialog dialog;
  for (const char* name : {"Tutka", "satelliitti", "Aamu", "salama"})
    dialog.ListAddString(140, name);
  std::vector<std::string> lines;
  for (int i = 0; i < dialog.ListGetCount(140); ++i) lines.push_back(dialog.ListGetText(140, i));
  // Sorted without regard to case: "salama" comes before "Tutka", where a comparison of bytes
  // would put the capital first.
  EXPECT_EQ(lines, (std::vector<std::string>{"Aamu", "salama", "satelliitti", "Tutka"}));
  // The search begins after the given index, so -1 starts at the top, and it matches prefixes in
  // either case.
  EXPECT_EQ(dialog.ListFindString(140, -1, "SA"), 1);
  EXPECT_EQ(dialog.ListFindString(140, 1, "sa"), 2);
  // Starts at 3, finds nothing, and goes on from 0 until it meets "salama" at 1.
  EXPECT_EQ(dialog.ListFindString(140, 2, "sa"), 1);  // wraps around
  EXPECT_EQ(dialog.ListFindString(140, -1, "x"), LB_ERR);
  // Returns the number of lines left, not the index removed.
  EXPECT_EQ(dialog.ListDeleteString(140, 0), 3);
  EXPECT_EQ(dialog.ListDeleteString(140, 7), LB_ERR);
}

TEST_F(TemplateDialogTest, ListBoxNotifiesUserSelectionOnly) {
  RecordingDialog dialog;
  dialog.show();
  for (const char* name : {"a", "b", "c"}) dialog.ListAddString(140, name);
  // A selection made by the program stays silent, so a handler that sets the selection does not
  // call itself.
  dialog.ListSetCurSel(140, 1);
  EXPECT_EQ(dialog.ListGetCurSel(140), 1);
  EXPECT_TRUE(dialog.commands.empty());
  QListWidget* list = dialog.listBox(140);
  // The click goes to the viewport, because visualItemRect gives its coordinates there.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2)).center());
  EXPECT_EQ(dialog.ListGetCurSel(140), 2);
  EXPECT_EQ(dialog.commands, (std::vector<Command>{{140, LBN_SELCHANGE}}));
  dialog.ListSetCurSel(140, -1);
  EXPECT_EQ(dialog.ListGetCurSel(140), LB_ERR);
}

TEST_F(TemplateDialogTest, ComboBoxSelectsByPrefixAndListsFiles) {
  RecordingDialog dialog;
  const auto dir = workspace.cwd() / "Taustat";
  std::filesystem::create_directories(dir / "alikansio");
  for (const char* name : {"kartta.gif", "RAJAT.GIF", "README"}) testsupport::writeFile(dir / name, "x");
  dialog.ComboAddString(150, "<ei kuvaa>");
  EXPECT_EQ(dialog.ComboGetCurSel(150), LB_ERR);  // adding selects nothing
  // The directory is found despite its different case and the backslash. "*.*" also takes README,
  // which has no dot, and the subdirectory is left out. The result is the index of the last entry
  // added: four entries, so 3.
  EXPECT_EQ(dialog.ComboDir(150, "taustat\\*.*"), 3);
  std::vector<std::string> entries;
  for (int i = 0; i < dialog.ComboGetCount(150); ++i) entries.push_back(dialog.ComboGetLBText(150, i));
  EXPECT_EQ(entries, (std::vector<std::string>{"<ei kuvaa>", "kartta.gif", "RAJAT.GIF", "README"}));
  EXPECT_EQ(dialog.ComboSelectString(150, -1, "raj"), 2);
  EXPECT_EQ(dialog.GetDlgItemText(150), "RAJAT.GIF");
  EXPECT_EQ(dialog.ComboSelectString(150, -1, "puuttuu"), LB_ERR);
  // A search that fails leaves the earlier selection standing.
  EXPECT_EQ(dialog.ComboGetCurSel(150), 2);
  // Two names match "*.gif", one of them in capitals. They are added after the four already there,
  // at 4 and 5.
  EXPECT_EQ(dialog.ComboDir(150, "taustat/*.gif"), 5);
  EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(TemplateDialogTest, SetupRunsOnceBeforeFirstShow) {
  class HidingDialog : public RecordingDialog {
   public:
    int setups = 0;

   protected:
    void setupWindow() override {
      ++setups;
      // Hidden during set-up, before the dialog is first shown; showing the dialog must not bring
      // the button back.
      ShowDlgItem(801, false);
    }
  };
  HidingDialog dialog;
  dialog.show();
  dialog.hide();
  dialog.show();
  // Shown twice, set up once: a second run would undo changes made since the first.
  EXPECT_EQ(dialog.setups, 1);
  EXPECT_FALSE(dialog.control(801)->isVisible());
  EXPECT_TRUE(dialog.control(800)->isVisible());
}

TEST_F(TemplateDialogTest, ModelessDialogDeletesItselfWhenEnded) {
  // QPointer turns null when its object is destroyed, so the test can watch a dialog that deletes
  // itself without touching freed memory.
  QPointer<RecordingDialog> dialog = new RecordingDialog;
  dialog->showModeless();
  EXPECT_TRUE(dialog->isVisible());
  QTest::keyClick(dialog.data(), Qt::Key_Return);
  // A deferred deletion waits for the event loop, which does not run here, so it has to be
  // delivered by hand before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

}  // namespace
}  // namespace platform
