#include "platform/gui/bitmapbutton.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include "platform/gui/bitmapresource.h"

namespace platform {

namespace {

// The focus rectangle of the system's buttons: every other pixel black, inside the face's
// bevel, clear of its picture.
constexpr int kFocusInset = 3;

void drawFocusMark(QPainter& painter, const QRect& face) {
  QPen dotted(Qt::black, 0);
  dotted.setDashPattern({1, 1});
  painter.setPen(dotted);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(face.adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
}

}  // namespace

BitmapButton::BitmapButton(int id, const QString& text, QWidget* parent)
    : QPushButton(text, parent),
      normalFace_(LoadBitmapResource(id + kNormalFaceOffset)),
      pressedFace_(LoadBitmapResource(id + kPressedFaceOffset)) {
  if (pressedFace_.isNull()) pressedFace_ = normalFace_;
}

bool BitmapButton::event(QEvent* event) {
  // A face hides the caption, so the caption is offered as the button's tool tip.
  if (event->type() == QEvent::ToolTip && hasFaces() && toolTip().isEmpty() && !text().isEmpty()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       QString(text()).remove(QLatin1Char('&')), this);
    return true;
  }
  return QPushButton::event(event);
}

void BitmapButton::paintEvent(QPaintEvent* event) {
  if (!hasFaces()) {
    QPushButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QPixmap& face = isDown() || isChecked() ? pressedFace_ : normalFace_;
  // The faces are drawn at their own size, centred, as the pictures were made for the sizes of
  // their buttons; a disabled button shows its face greyed.
  QStyleOption option;
  option.initFrom(this);
  QPixmap shown = isEnabled() ? face : style()->generatedIconPixmap(QIcon::Disabled, face, &option);
  // A picture larger than its control is made to fit rather than cut off.
  if (shown.width() > width() || shown.height() > height())
    shown = shown.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawPixmap((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown);
  if (showsFocus()) drawFocusMark(painter, rect());
}

bool BitmapButton::showsFocus() const { return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange); }

void BitmapButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && showsFocus() && !(event->modifiers() & ~Qt::KeypadModifier)) {
    animateClick();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace platform
