// "Pilvikko - Hae kuvat": one line per product of the service, the letters of the chosen
// lines and of the update packages, the question when nothing is chosen, and help.
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

#include "orviko/dialogs/fetchdialog.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/templatedialog.h"
#include "platform/gui/winhelp.h"
#include "testsupport/modaldriver.h"

namespace {

constexpr int kList = 561;
constexpr int kUpdates = 562;

class FetchDialogTest : public widgetstest::WidgetsTest {
 protected:
  // SAT2 shares the directory of SAT: one line, the first.
  FetchDialogTest() {
    // Five series that must give two lines, S and R. Besides SAT2, TYHJA with its empty directory
    // and the user's USER1 stay out of the list. The profile has to be in place before a dialog is
    // made.
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                           "[Sarjat]\nLkm=5\nSarja1=SAT\nSarja2=SAT2\nSarja3=RAD\nSarja4=TYHJA\nSarja5=USER1\n"
                           "[Sarja.SAT]\nKuvaus=Satelliitti\nHakemisto=S\n"
                           "[Sarja.SAT2]\nKuvaus=Satelliitti, toinen\nHakemisto=S\n"
                           "[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\n"
                           "[Sarja.TYHJA]\nKuvaus=Ei hakemistoa\nHakemisto=\n"
                           "[Sarja.USER1]\nKuvaus=Oma\nHakemisto=U1\n");
  }
  // Closes the help viewer after each test, so that a window opened by one is not found by the
  // next.
  ~FetchDialogTest() override { WinHelp(nullptr, "ORVIKO.HLP", HELP_QUIT, 0); }

  // Runs the dialog; `use` works it as the user would and closes it.
  int run(ResString& letters, std::function<void(FetchDialog&)> use) {
    // The dialog works on the caller's letters, which can be checked once Run has returned.
    FetchDialog dialog(nullptr, letters);
    // `use` has to close the dialog, otherwise Run does not return. The widget passed in is
    // ignored because the dialog is already known with its own type.
    testsupport::WhenNextModalAppears([&dialog, use](QWidget*) { use(dialog); });
    return dialog.Run();
  }
  static std::vector<std::string> lines(const FetchDialog& dialog) {
    std::vector<std::string> texts;
    for (int i = 0; i < dialog.ListGetCount(kList); ++i) texts.push_back(dialog.ListGetText(kList, i));
    return texts;
  }
  static void click(FetchDialog& dialog, int id) { dialog.button(id)->click(); }
  static void chooseLine(FetchDialog& dialog, int line) {
    QListWidget* list = dialog.listBox(kList);
    // A real click at the middle of the line, sent to the viewport because that is where a list
    // view receives its mouse events. Clicking a second line adds to the choice, as the tests with
    // two lines need.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(line)).center());
  }
};

TEST_F(FetchDialogTest, OneLinePerProductNothingChosenAtStart) {
  ResString letters("AB^");
  std::vector<std::string> shown;
  bool anyChosen = true;
  const int result = run(letters, [&](FetchDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Pilvikko - Hae kuvat");
    shown = lines(dialog);
    // Read before the click on Peruuta, while the controls still show their first state.
    anyChosen = dialog.ListGetSelCount(kList) != 0 || dialog.IsDlgButtonChecked(kUpdates) != 0;
    click(dialog, 801);
  });
  EXPECT_EQ(result, 801);
  EXPECT_EQ(shown, (std::vector<std::string>{"S - Satelliitti", "R - Tutka"}));
  EXPECT_FALSE(anyChosen);
  // Peruuta leaves the letters as they were passed in.
  EXPECT_STREQ(letters.Text(), "AB^");
}

TEST_F(FetchDialogTest, TheChosenLinesAndTheUpdatePackagesAddTheirLetters) {
  ResString letters("AB^");
  const int result = run(letters, [](FetchDialog& dialog) {
    // Chosen from the bottom up on purpose: the letters still come in list order, S before R, and
    // the update letter "_" follows them. "AB^" thus becomes "AB^SR_".
    chooseLine(dialog, 1);
    chooseLine(dialog, 0);
    QTest::mouseClick(dialog.button(kUpdates), Qt::LeftButton);
    click(dialog, 800);
  });
  EXPECT_EQ(result, 800);
  EXPECT_STREQ(letters.Text(), "AB^SR_");
}

// Nothing chosen: the question. Peruuta stays in the dialog with the letters already added
// kept; a second Ok with a line chosen adds the update letter again.
TEST_F(FetchDialogTest, NothingChosenAsksWhetherToGoOn) {
  ResString letters("AB^");
  // Stays 0 if the question never appears, which the check after the run would show.
  int firstAnswer = 0;
  const int result = run(letters, [&](FetchDialog& dialog) {
    // Ticking the update packages does not count as choosing a product, so the question still
    // comes.
    dialog.CheckDlgButton(kUpdates, platform::BST_CHECKED);
    // Prepared before Ok is clicked, because that click returns only after the question has been
    // answered.
    testsupport::WhenNextModalAppears([&](QWidget* question) {
      auto* box = qobject_cast<platform::TemplateDialog*>(question);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->GetDlgItemText(599), "Haettavia tuotteita ei valittu!\nJatketaanko?");
      firstAnswer = 801;
      box->button(801)->click();
    });
    click(dialog, 800);
    // Peruuta in the question closes the question alone. By now the letters are "AB^_".
    EXPECT_TRUE(dialog.isVisible());
    chooseLine(dialog, 1);
    click(dialog, 800);
  });
  EXPECT_EQ(firstAnswer, 801);
  EXPECT_EQ(result, 800);
  EXPECT_STREQ(letters.Text(), "AB^_R_");

  // Now neither a line nor the updates are chosen. Going on from the question closes the dialog
  // with 800 and adds no letter.
  ResString only("AB^");
  const int accepted = run(only, [](FetchDialog& dialog) {
    testsupport::WhenNextModalAppears([](QWidget* question) {
      qobject_cast<platform::TemplateDialog*>(question)->button(800)->click();
    });
    click(dialog, 800);
  });
  EXPECT_EQ(accepted, 800);
  EXPECT_STREQ(only.Text(), "AB^");
}

TEST_F(FetchDialogTest, HelpOpensTheTopicOfFetching) {
  ResString letters("AB^");
  QString topic;
  run(letters, [&](FetchDialog& dialog) {
    click(dialog, 819);
    // The viewer is a top-level window of its own, so it is looked up among all of them by its
    // object name. This happens while the dialog is still open, and the click on 801 then lets run
    // return.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "HelpViewer" && widget->isVisible())
        topic = widget->findChild<QTextBrowser*>()->toPlainText();
    click(dialog, 801);
  });
  // Topic 150 is the one about this dialog.
  EXPECT_TRUE(topic.contains("Pilvikko - Hae kuvat")) << topic.toStdString();
}

}  // namespace
