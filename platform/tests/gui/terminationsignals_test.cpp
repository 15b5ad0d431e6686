#include "platform/gui/terminationsignals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

#include "testsupport/qtapplication.h"

namespace {

class TerminationSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::GuiApplication(); }
};

TEST_F(TerminationSignalsTest, EachSignalIsACallOnTheMessageLoop) {
  int calls = 0;
  {
    platform::TerminationSignals handled([&calls] { ++calls; });
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
      const int before = calls;
      raise(signal);
      // The handler only notes the signal; the call comes once the loop runs.
      EXPECT_EQ(calls, before);
      for (int i = 0; i < 100 && calls == before; ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
      EXPECT_EQ(calls, before + 1) << signal;
    }
  }
  // Afterwards the signals have their default handling again.
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// A message box with only Yes and No refuses to be closed by its frame; it is cancelled all
// the same, and so is the dialog under it, but not the window that is to stay.
TEST_F(TerminationSignalsTest, OpenDialogsAreCancelledInnermostFirst) {
  QDialog keep;
  QDialog outer;
  std::vector<std::string> ended;
  bool keptOpen = false;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(0, [&] {
        platform::DismissModalDialogs(&keep);
        QTimer::singleShot(0, [&] {
          keptOpen = keep.isVisible();
          keep.done(QDialog::Accepted);
        });
      });
      QMessageBox question(QMessageBox::Question, "Kysymys", "Jatketaanko?", QMessageBox::Yes | QMessageBox::No);
      ended.push_back(question.exec() == QMessageBox::Yes ? "question: yes" : "question");
    });
    ended.push_back(outer.exec() == QDialog::Rejected ? "outer" : "outer: accepted");
  });
  EXPECT_EQ(keep.exec(), QDialog::Accepted);
  EXPECT_EQ(ended, (std::vector<std::string>{"question", "outer"}));
  EXPECT_TRUE(keptOpen);
}

}  // namespace
