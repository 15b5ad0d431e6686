/*
 * Hands its paint events on to the picture source, which must outlive the widget and, as the
 * widget is opaque, fill all of it.
 */
#include "orviko/dialogs/seconddisplaypicture.h"

#include <QPainter>

#include "orviko/dialogs/picturesource.h"

ZEFSecondaryDisplay::ZEFSecondaryDisplay(QWidget* parent, PictureSource& source)
    : QWidget(parent), source_(source) {
  setObjectName(QStringLiteral("ZEFSecondaryDisplay"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZEFSecondaryDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  source_.DrawInto(painter, this);
}
