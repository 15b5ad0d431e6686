// A push button whose face is a picture: bitmap id + 1000 when up, id + 3000 while pressed.
// Without pictures it shows its text like any push button. Once the keyboard has moved the
// focus in its window (Tab), the focused button shows a dotted rectangle inside its face and
// Enter presses it.
#pragma once

#include <QPixmap>
#include <QPushButton>

namespace platform {

class BitmapButton : public QPushButton {
  Q_OBJECT

 public:
  BitmapButton(int id, const QString& text, QWidget* parent);

  bool hasFaces() const { return !normalFace_.isNull(); }
  bool showsFocus() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPixmap normalFace_;
  QPixmap pressedFace_;
};

}  // namespace platform
