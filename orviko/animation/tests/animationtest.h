// What the animation window's tests share: the display code's start-up state, the message
// dialog installed as start-up installs it, and a log of the program's message dialogs,
// answered as the test asks.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "orviko/frames/tests/framestest.h"
#include "orviko/widgets/messagedialog.h"
#include "platform/gui/templatedialog.h"
#include "testsupport/qtapplication.h"

namespace animationtest {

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

class AnimationTest : public framestest::DisplayTest {
 protected:
  AnimationTest() { InstallMessageDialogs(); }

  MessageLog messages_;
};

}  // namespace animationtest
