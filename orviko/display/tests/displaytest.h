// What the display tests share: each test case in its own Windows and working directory with a
// fixed time zone, the real string library, the start-up state the display code relies on
// (the memory safety pool, message dispatching in long work), and a log of the program's
// message dialogs, answered as the test asks.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "orviko/display/seriesload.h"
#include "orviko/model/memorypool.h"
#include "orviko/model/messagedisplay.h"
#include "orviko/model/report.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/processvalues.h"
#include "orviko/model/resstring.h"
#include "orviko/model/tests/modeltest.h"
#include "orviko/widgets/messagedialog.h"
#include "platform/gui/guiapp.h"
#include "platform/gui/templatedialog.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace displaytest {

struct ShownMessage {
  std::string caption;
  std::string text;
};

// Every message dialog that opens while the log lives, in order. Each is answered with OK,
// or with Cancel where `answer` says no.
class MessageLog {
 public:
  using Answer = std::function<bool(const ShownMessage&)>;

  MessageLog() {
    testsupport::GuiApplication();
    QObject::connect(&poll_, &QTimer::timeout, [this] { takeNewDialogs(); });
    poll_.start(2);
  }
  void AnswerWith(Answer answer) { answer_ = std::move(answer); }

  const std::vector<ShownMessage>& Messages() const { return messages_; }
  int Count() const { return static_cast<int>(messages_.size()); }
  // How many messages so far held `part`.
  int CountHolding(const std::string& part) const {
    int n = 0;
    for (const ShownMessage& m : messages_) n += m.text.find(part) != std::string::npos;
    return n;
  }

 private:
  static constexpr int kOk = 800;
  static constexpr int kCancel = 801;
  static constexpr int kMessageText = 599;

  void takeNewDialogs() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<platform::TemplateDialog*>(window);
      if (!dialog || !dialog->isVisible() || !dialog->isModal() || known(dialog)) continue;
      seen_.emplace_back(dialog);
      ShownMessage message{dialog->windowTitle().toStdString(),
                           dialog->GetDlgItemText(kMessageText)};
      messages_.push_back(message);
      const bool ok = !answer_ || answer_(message);
      if (QAbstractButton* button = dialog->button(ok ? kOk : kCancel)) button->click();
    }
  }
  bool known(QWidget* window) const {
    for (const auto& seen : seen_)
      if (seen == window) return true;
    return false;
  }

  Answer answer_;
  std::vector<ShownMessage> messages_;
  std::vector<QPointer<QWidget>> seen_;
  QTimer poll_;
};

// A load without a window: the progress is kept, the question and the failures go where the
// model's notices go (ShowMessage, ShowReport).
class RecordedLoad : public SeriesLoadListener {
 public:
  void LoadProgress(const char* text) override { progress = text; }
  bool AskToDeleteDamaged(const char* caption, const char* question, int helpNumber) override {
    return ShowMessage(caption, question, helpNumber, true);
  }
  void LoadFailed(const Report& report) override { ShowReport(report); }

  std::string progress;  // the latest
};

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() {
    // As start-up leaves them: the pool reserved, long work keeping the windows alive.
    ReserveSafetyPool();
    platform::InstallQtDispatchHook();
    InstallMessageDialogs();
    SetMessagesAllowed(true);
  }
  ~DisplayTest() override {
    SetMessagesAllowed(true);
    SetDebug(false);
  }

  // The debug flag as start-up reads it from ORVIKO.INI.
  void SetDebug(bool on) {
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                           on ? "[Asetukset]\nDebug=1\n" : "[Asetukset]\nDebug=0\n");
    ReadDebugFlag();
  }

  testsupport::ScopedWorkspace workspace_;
  modeltest::ScopedStringLibrary library_;
  MessageLog messages_;
};

}  // namespace displaytest
