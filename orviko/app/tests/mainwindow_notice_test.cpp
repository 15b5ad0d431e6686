// The notice of an arrived file (WM_USER + 2) from another process through the rendezvous:
// sent by the real notifyarrival program, taken by every main window, passed to its
// animation window.
#include <QDialog>
#include <QPlainTextEdit>
#include <QProcess>

#include <filesystem>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/frames/frameseries.h"
#include "orviko/widgets/arrivalnotice.h"

namespace {

using mainwindowtest::MainWindowTest;
using mainwindowtest::SeriesSpec;

class NoticeTest : public MainWindowTest {
 protected:
  NoticeTest() {
    writeCatalogue({{"RAD", "R", "Tutka", 2}});
    std::filesystem::create_directories(workspace_.cwd() / "kuvat" / "B");
    testsupport::writeFile(workspace_.cwd() / "kuvat" / "B" / "B1203120.TXT", "Myrskyvaroitus merialueille.\n");
  }

  // Runs notifyarrival with `names`, keeping this process's windows answering; its exit code.
  int notify(const QStringList& names, QString* output = nullptr) {
    QProcess program;
    program.start(QString(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/notifyarrival", names);
    EXPECT_TRUE(program.waitForStarted(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 15000));
    if (output) *output = QString::fromUtf8(program.readAllStandardOutput());
    return program.exitCode();
  }

  static std::vector<QDialog*> bulletins() {
    std::vector<QDialog*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(widget);
          dialog && dialog->isVisible() && dialog->windowTitle() == "Pilvikko - Tiedote")
        open.push_back(dialog);
    return open;
  }
};

TEST_F(NoticeTest, ABulletinNamedByAnotherProcessPopsUp) {
  open("RAD");
  QString output;
  EXPECT_EQ(notify({"B1203120.TXT"}, &output), 0);
  EXPECT_EQ(output.trimmed(), "B1203120.TXT: 1 window");
  ASSERT_TRUE(QTest::qWaitFor([] { return !bulletins().empty(); }, 5000));
  auto* text = bulletins().front()->findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText().trimmed(), "Myrskyvaroitus merialueille.");
}

// A second running copy of the program, the real orviko, takes the notice too.
TEST_F(NoticeTest, TheMainWindowOfEveryRunningCopyTakesTheNotice) {
  open("RAD");
  QProcess secondCopy;
  secondCopy.setWorkingDirectory(QString::fromStdString(workspace_.cwd().string()));
  secondCopy.start(QString(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/orviko", {"RAD"});
  ASSERT_TRUE(secondCopy.waitForStarted(10000));
  const std::filesystem::path socket =
      std::filesystem::path(getenv("XDG_RUNTIME_DIR")) / "pilvikko" / ("ZEFAppMain." + std::to_string(secondCopy.processId()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 15000));
  QString output;
  EXPECT_EQ(notify({"B1203120.TXT"}, &output), 0);
  EXPECT_EQ(output.trimmed(), "B1203120.TXT: 2 windows");
  EXPECT_TRUE(QTest::qWaitFor([] { return bulletins().size() == 1; }, 5000));  // this copy's
  secondCopy.terminate();
  if (!secondCopy.waitForFinished(5000)) secondCopy.kill();
}

TEST_F(NoticeTest, ANewImageOfTheShownSeriesReloadsIt) {
  ZEFAppMain& window = open("RAD");
  ASSERT_EQ(window.Animator()->Series()->Count(), 2);
  addFrame(SeriesSpec("RAD", "R", "Tutka", 0), 2, 1);
  EXPECT_EQ(notify({"R1203122.BMP"}), 0);
  // The animation window looks for a pending reload every five seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Animator()->Series()->Count() == 3; }, 8000));
  EXPECT_EQ(messages_.Count(), 0);
}

TEST_F(NoticeTest, ANoticeNamingAPathIsNotPassedOn) {
  open("RAD");
  std::filesystem::create_directories(workspace_.cwd() / "kuvat" / "B" / "x");
  testsupport::writeFile(workspace_.cwd() / "kuvat" / "B" / "x" / "B1203120.TXT", "ei tämä\n");
  // The notice goes to this process's window directly, as filing in this copy would send it.
  EXPECT_EQ(NotifyFileArrived("x/B1203120.TXT"), 1);
  EXPECT_EQ(NotifyFileArrived("B1203120.TXT/../../../B1203120.TXT"), 1);
  EXPECT_EQ(NotifyFileArrived(""), 1);
  settle();
  EXPECT_TRUE(bulletins().empty());
  EXPECT_EQ(notify({"x/B1203120.TXT"}), 2);  // the program refuses paths itself
}

TEST_F(NoticeTest, WithNoWindowRunningNobodyTakesIt) {
  QString output;
  EXPECT_EQ(notify({"B1203120.TXT"}, &output), 1);
  EXPECT_EQ(output.trimmed(), "B1203120.TXT: 0 windows");
  EXPECT_EQ(notify({}), 2);
}

}  // namespace
