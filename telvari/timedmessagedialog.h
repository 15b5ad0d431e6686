// DLG_TMESSAGE "Telvari Makro": a message that closes itself after a while.
#pragma once

#include <string>

#include <QTimer>

#include "platform/gui/templatedialog.h"

namespace telvari {

inline constexpr int kTimedMessageText = 901;

class TimedMessageDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  TimedMessageDialog(QWidget* owner, const std::string& text, int milliseconds);

 protected:
  void setupWindow() override;

 private:
  std::string text_;
  QTimer timer_;  // timer 999: sends the dialog its own OK
};

}  // namespace telvari
