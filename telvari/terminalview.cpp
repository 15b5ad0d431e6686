#include "telvari/terminalview.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "platform/core/textcodec.h"

namespace telvari {

namespace {

QFont fixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

}  // namespace

QSize TerminalView::cellSize() {
  const QFontMetrics metrics(fixedFont());
  // Every character of the fixed font is as wide as the average.
  return {metrics.horizontalAdvance(QLatin1Char('0')), metrics.height() + metrics.leading()};
}

TerminalView::TerminalView(TerminalScreen& screen, QWidget* parent)
    : QWidget(parent), screen_(screen), cell_(cellSize()) {
  setFont(fixedFont());
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  screen_.setObserver({
      [this](int column, int row) { update(cellRect(column, row)); },
      [this] {
        scroll(0, -cell_.height(), QRect(0, 0, width(), screen_.rows() * cell_.height() + 2));
        update();
      },
  });
  const int flash = QApplication::cursorFlashTime();
  blink_.setInterval(flash > 0 ? flash / 2 : 500);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    update(caret_);
  });
}

QRect TerminalView::cellRect(int column, int row) const {
  return {column * cell_.width(), row * cell_.height(), cell_.width(), cell_.height()};
}

void TerminalView::moveCaret() {
  const QRect now = cellRect(screen_.cursorColumn(), screen_.cursorRow());
  if (now == caret_) return;
  update(caret_);
  caret_ = now;
  caretOn_ = hasFocus();
  update(caret_);
}

void TerminalView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  painter.fillRect(area, Qt::white);
  painter.setPen(Qt::black);
  const int ascent = QFontMetrics(font()).ascent();
  // Each character goes into its own cell. Drawn as a run of text they would follow the font's
  // fractional advance (7.2 pixels against a cell of 7), drift right along the line and fall
  // outside the cells that a change repaints. A glyph may reach a pixel into the next cell,
  // so the neighbours of the repainted cells are drawn again too.
  const int firstColumn = std::max(area.left() / cell_.width() - 1, 0);
  const int lastColumn = std::min(area.right() / cell_.width() + 1, screen_.columns() - 1);
  for (int row = 0; row < screen_.rows(); ++row) {
    const QRect line(0, row * cell_.height(), width(), cell_.height());
    if (!line.intersects(area)) continue;
    const QString text = QString::fromStdString(platform::Cp1252ToUtf8(screen_.line(row)));
    for (int column = firstColumn; column <= lastColumn && column < text.size(); ++column)
      if (text[column] != QLatin1Char(' '))
        painter.drawText(QPoint(column * cell_.width(), line.top() + ascent), QString(text[column]));
  }
  // A solid caret inverts its cell, as the system caret does.
  if (caretOn_ && hasFocus()) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(caret_, Qt::white);
  }
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
  const std::string bytes = platform::Utf8ToCp1252(event->text().toStdString());
  if (bytes.empty() || !keyHandler_) {
    QWidget::keyPressEvent(event);
    return;
  }
  for (char byte : bytes) keyHandler_(static_cast<unsigned char>(byte));
}

void TerminalView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (clickHandler_) clickHandler_();
  QWidget::mousePressEvent(event);
}

void TerminalView::focusInEvent(QFocusEvent* event) {
  caret_ = cellRect(screen_.cursorColumn(), screen_.cursorRow());
  caretOn_ = true;
  blink_.start();
  update(caret_);
  QWidget::focusInEvent(event);
}

void TerminalView::focusOutEvent(QFocusEvent* event) {
  blink_.stop();
  caretOn_ = false;
  update(caret_);
  QWidget::focusOutEvent(event);
}

}  // namespace telvari

