#include "platform/gui/bitmapbutton.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include "platform/gui/bitmapresource.h"

namespace platform {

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
}

}  // namespace platform
