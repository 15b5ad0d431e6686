// The macros the package ships (demo/macros), run by the program in process on a
// pseudo-terminal: what they tell the user when a fetch or a test cannot work.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <string>

#include "telvari/tests/programfixture.h"
#include "testsupport/modaldriver.h"

namespace telvari::testing {
namespace {

namespace fs = std::filesystem;

// Every text a message or a timed message shows.
std::string shownText(QWidget* window) {
  if (auto* box = qobject_cast<QMessageBox*>(window)) return box->text().toStdString();
  std::string text;
  for (QLabel* label : window->findChildren<QLabel*>()) text += label->text().toStdString();
  return text;
}

class ShippedMacroTest : public ProgramTest {
 protected:
  void useMacro(const char* name) { fs::copy_file(fs::path(TELVARI_MACRO_DIR) / name, workspace_.cwd() / name); }

  // Runs the macro and answers the message it shows; its text, or "" when none came.
  std::string messageOf(const char* macro) {
    useMacro(macro);
    std::string text;
    testsupport::WhenNextModalAppears([&text](QWidget* window) {
      text = shownText(window);
      QTest::keyClick(window, Qt::Key_Return);
    }, 15000);
    program().macros().run(macro);
    return text;
  }
};

// Without a telephone number the fetch and the log-in say so, and where to set it, instead of
// dialling nothing and hanging up without a word.
TEST_F(ShippedMacroTest, AMissingNumberIsNamedWithWhereToSetIt) {
  testsupport::writeFile(workspace_.windir() / "ORVIKO.INI", "[Tietoliikenne]\nParam=A:99:0 S:05:0 \n");
  for (const char* macro : {"haku.tmk", "login.tmk"}) {
    SCOPED_TRACE(macro);
    const std::string text = messageOf(macro);
    EXPECT_NE(text.find("puhelinnumero puuttuu"), std::string::npos) << text;
    EXPECT_NE(text.find("Kivarossa"), std::string::npos) << text;
    EXPECT_EQ(sent().find("ATD"), std::string::npos);
  }
}

// The modem test names the port it tried and what came of it.
TEST_F(ShippedMacroTest, TheModemTestSaysWhichPortItTriedAndTheOutcome) {
  deliver("OK\r\nOK\r\n");
  std::string text = messageOf("test.tmk");
  EXPECT_NE(text.find("Kokeiltu portti: " + pty_.slavePath() + ". Modeemi vastaa"), std::string::npos) << text;
  EXPECT_NE(sent().find("ATZ\r"), std::string::npos);
}

TEST_F(ShippedMacroTest, TheModemTestSaysWhenTheModemDoesNotAnswer) {
  const std::string text = messageOf("test.tmk");
  EXPECT_NE(text.find("Kokeiltu portti: " + pty_.slavePath() + ". Modeemi ei vastaa"), std::string::npos) << text;
}

}  // namespace
}  // namespace telvari::testing
