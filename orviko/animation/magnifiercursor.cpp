#include "orviko/animation/magnifiercursor.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 32;
constexpr QPoint kLensCentre{13, 13};
constexpr int kLensRadius = 9;

}  // namespace

QCursor MagnifierCursor() {
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The handle, black with a white edge so that it shows on dark pictures too.
  painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPoint(20, 20), QPoint(28, 28));
  painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPoint(20, 20), QPoint(28, 28));
  // The lens: a clear glass in a ring.
  painter.setBrush(QColor(255, 255, 255, 90));
  painter.setPen(QPen(Qt::white, 4));
  painter.drawEllipse(kLensCentre, kLensRadius, kLensRadius);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawEllipse(kLensCentre, kLensRadius, kLensRadius);
  // The plus sign.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(kLensCentre - QPoint(4, 0), kLensCentre + QPoint(4, 0));
  painter.drawLine(kLensCentre - QPoint(0, 4), kLensCentre + QPoint(0, 4));
  painter.end();
  return QCursor(picture, kLensCentre.x(), kLensCentre.y());
}
