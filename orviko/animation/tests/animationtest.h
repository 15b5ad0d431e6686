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

using ShownMessage = modeltest::ShownMessage;

// Every message dialog that opens while the log lives, in order.
class MessageLog : public modeltest::ShownMessages {
 public:
  MessageLog() {
    testsupport::GuiApplication();
    QObject::connect(&poll_, &QTimer::timeout, [this] { takeNewDialogs(); });
    poll_.start(2);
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
      const bool ok = record({dialog->windowTitle().toStdString(), dialog->GetDlgItemText(kMessageText)});
      if (QAbstractButton* button = dialog->button(ok ? kOk : kCancel)) button->click();
    }
  }
  bool known(QWidget* window) const {
    for (const auto& seen : seen_)
      if (seen == window) return true;
    return false;
  }

  std::vector<QPointer<QWidget>> seen_;
  QTimer poll_;
};

class AnimationTest : public framestest::DisplayTest {
 protected:
  AnimationTest() { InstallMessageDialogs(); }

  MessageLog messages_;
};

}  // namespace animationtest
