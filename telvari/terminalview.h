// The terminal's screen in the main window: paints the TerminalScreen in the fixed font, shows
// the caret at the cursor while it has the focus, and turns typed keys into bytes for the line.
#pragma once

#include <functional>

#include <QTimer>
#include <QWidget>

#include "telvari/terminalscreen.h"

namespace telvari {

class TerminalView : public QWidget {
  Q_OBJECT

 public:
  using KeyHandler = std::function<void(unsigned char byte)>;
  using ClickHandler = std::function<void()>;

  TerminalView(TerminalScreen& screen, QWidget* parent);

  void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
  void setClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }

  // One character cell of the fixed font: its average character width, and its height with
  // the external leading.
  static QSize cellSize();
  // The caret follows the cursor after a batch of characters.
  void moveCaret();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRect cellRect(int column, int row) const;

  TerminalScreen& screen_;
  QSize cell_;
  QRect caret_;
  bool caretOn_{false};
  QTimer blink_;
  KeyHandler keyHandler_;
  ClickHandler clickHandler_;
};

}  // namespace telvari
