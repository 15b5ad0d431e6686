// MessageWindow: a small window that shows what the program is busy with, optionally with a
// Cancel button that tells its owner.
#pragma once

#include <functional>

#include "orviko/widgets/bwccwindow.h"

class QPushButton;
class ZEF_Text_Bar;

class MessageWindow : public ZEF_BWCC_Window {
  Q_OBJECT

 public:

  // `notify` stands for the message posted to the owner on Cancel; it runs from the event loop
  // after the click has been handled.
  MessageWindow(QWidget* owner, const char* text, bool withCancel, std::function<void()> notify);

  // A non-null text replaces the shown one.
  void SetText(const char* text);

  ZEF_Text_Bar* TextBar() const { return textBar_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void command(int id);

  std::function<void()> notify_;
  ZEF_Text_Bar* textBar_;
  QPushButton* cancel_{nullptr};
};
