// The file dialog of "Tallenna animaatio...": what it offers, the ".gif" it adds, and the
// program's own question before it replaces a file.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "orviko/dialogs/animationfiledialog.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/templatedialog.h"
#include "testsupport/modaldriver.h"

namespace {

namespace fs = std::filesystem;

// The text control of the question box, read to learn what was asked.
constexpr int kMessageText = 599;

class AnimationFileDialogTest : public widgetstest::WidgetsTest {
 protected:
  // "fileNameEdit" is the object name Qt gives the name field of its own file dialog. A native
  // system dialog would have no such child, so these tests depend on the Qt one.
  static QLineEdit* nameField(QWidget* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

  // Runs the dialog for `series`, types `typed` into the name field in the folder of the test
  // and presses Enter; `whileOpen` sees the dialog first.
  std::string typeAndSave(const std::string& series, const QString& typed,
                          const std::function<void(QFileDialog*)>& whileOpen = {}) {
    // Runs while AskAnimationFile below is waiting. whileOpen comes first, so it sees the dialog
    // as offered, before the folder and the name are changed.
    testsupport::WhenNextModalAppears([&](QWidget* window) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      ASSERT_NE(dialog, nullptr);
      if (whileOpen) whileOpen(dialog);
      dialog->setDirectory(QString::fromStdString(workspace_.cwd().string()));
      // Typed as the user types it: into the name field, which has the focus meanwhile.
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      QLineEdit* name = nameField(dialog);
      name->setFocus();
      EXPECT_TRUE(name->hasFocus());
      // Selecting the offered name lets the typed one replace it instead of being added to it.
      name->selectAll();
      QTest::keyClicks(name, typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    return AskAnimationFile(nullptr, series);
  }
  std::string inFolder(const char* name) const { return (workspace_.cwd() / name).string(); }
};

// Only the last extension counts, and its case does not matter: "loop.v2" and "kuva.gif.bak" get
// ".gif" added, while "SILMUKKA.GIF" and "/tmp/a.Gif" stay as they are.
TEST_F(AnimationFileDialogTest, NamesGetTheirExtensionUnlessTheyHaveIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"RAD", "RAD.gif"},         {"silmukka.gif", "silmukka.gif"}, {"SILMUKKA.GIF", "SILMUKKA.GIF"},
      {"loop.v2", "loop.v2.gif"}, {"kuva.gif.bak", "kuva.gif.bak.gif"}, {"/tmp/a.Gif", "/tmp/a.Gif"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(WithGifExtension(name), expected) << name;
}

TEST_F(AnimationFileDialogTest, OffersTheSeriesNameInTheProgramsWordsAndAddsTheExtension) {
  QString caption;
  QString offered;
  QStringList labels;
  QStringList buttons;
  const std::string path = typeAndSave("RAD", "silmukka", [&](QFileDialog* dialog) {
    caption = dialog->windowTitle();
    offered = nameField(dialog)->text();
    for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
    for (QPushButton* button : dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
      buttons << button->text();
  });
  // "silmukka" was typed without an extension, so the added ".gif" shows in the returned path.
  EXPECT_EQ(path, inFolder("silmukka.gif"));
  EXPECT_EQ(caption, "Tallenna animaatio");
  EXPECT_EQ(offered, "RAD.gif");
  for (const char* label : {"Kansio:", "Tiedoston nimi:", "Tiedostotyyppi:"}) EXPECT_TRUE(labels.contains(label)) << label;
  EXPECT_TRUE(buttons.contains("&Tallenna"));
  EXPECT_TRUE(buttons.contains("&Peruuta"));
  EXPECT_FALSE(fs::exists(path));  // the dialog only asks
}

TEST_F(AnimationFileDialogTest, ASeriesNameIsNoPath) {
  QString offered;
  typeAndSave("../OMA/RAD", "x", [&](QFileDialog* dialog) { offered = nameField(dialog)->text(); });
  // Each slash becomes an underscore and the dots stay, so "../OMA/RAD" is offered as one file
  // name that cannot lead to another folder.
  EXPECT_EQ(offered, ".._OMA_RAD.gif");
}

TEST_F(AnimationFileDialogTest, ReplacingAFileIsAskedUnderItsFinalName) {
  // The file carries the extension but the typed name does not, so the question can come only if
  // the check is made after ".gif" is added.
  testsupport::writeFile(workspace_.cwd() / "silmukka.gif", "older");
  std::vector<std::string> questions;
  // The first question is answered Peruuta, which keeps the file dialog open; the second OK.
  std::function<void(bool)> answerNext = [&](bool ok) {
    // `ok` is captured by value because the handler runs after the call of answerNext has
    // returned. The other captures are locals of the test, which live until typeAndSave is done.
    testsupport::WhenNextModalAppears([&, ok](QWidget* window) {
      auto* question = static_cast<platform::TemplateDialog*>(window);
      questions.push_back(question->GetDlgItemText(kMessageText));
      if (!ok) {
        // The second answer is prepared before the first question closes, so it is ready when the
        // question returns.
        answerNext(true);
        // The zero timer puts off this Enter until the click below has closed the question and the
        // event loop runs again. The name field still holds "silmukka", so Enter asks about the
        // same file.
        QTimer::singleShot(0, [] {
          for (QFileDialog* dialog : testsupport::VisibleWindowsOf<QFileDialog>())
            QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
        });
      }
      question->button(ok ? 800 : 801)->click();
    });
  };
  // The first answer is set up only once the file dialog is open; set up earlier, it could take
  // the file dialog itself for the question.
  const std::string path = typeAndSave("RAD", "silmukka", [&](QFileDialog*) { answerNext(false); });
  EXPECT_EQ(path, inFolder("silmukka.gif"));
  const std::string asked = "Tiedosto " + inFolder("silmukka.gif") + " on jo olemassa.\nKorvataanko se?";
  EXPECT_EQ(questions, (std::vector<std::string>{asked, asked}));
  // Agreeing to replace gives back the path and leaves the file's content alone; writing is up to
  // the caller.
  EXPECT_EQ(testsupport::readFile(workspace_.cwd() / "silmukka.gif"), "older");
}

TEST_F(AnimationFileDialogTest, CancelGivesNoPath) {
  testsupport::WhenNextModalAppears([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  // An empty path is how a caller recognises cancelling.
  EXPECT_EQ(AskAnimationFile(nullptr, "RAD"), "");
}

}  // namespace
