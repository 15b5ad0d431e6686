#include "bitmapbutton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "bitmapresource.h"

namespace platform {

BitmapButton::BitmapButton(int id, const QString& text, QWidget* parent)
    : QPushButton(text, parent),
      normalFace_(LoadBitmapResource(id + kNormalFaceOffset)),
      pressedFace_(LoadBitmapResource(id + kPressedFaceOffset)) {
  if (pressedFace_.isNull()) pressedFace_ = normalFace_;
  if (hasFaces()) setToolTip(QString(text).remove(QLatin1Char('&')));
}

void BitmapButton::paintEvent(QPaintEvent* event) {
  if (!hasFaces()) {
    QPushButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QPixmap& face = isDown() || isChecked() ? pressedFace_ : normalFace_;
  // The faces are drawn at their own size, centred, as the buttons' pictures were made for
  // the button sizes of their bars; a disabled button shows its face greyed.
  QStyleOption option;
  option.initFrom(this);
  const QPixmap shown =
      isEnabled() ? face : style()->generatedIconPixmap(QIcon::Disabled, face, &option);
  painter.drawPixmap((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown);
}

}  // namespace platform
