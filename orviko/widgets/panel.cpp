/*
 * Sets up a child widget that fills itself with light grey and shows itself at once, and draws the
 * frame over that background at each paint.
 */
#include "orviko/widgets/panel.h"

#include <QPainter>

#include "orviko/widgets/drawframe.h"
#include "platform/gui/bwcclook.h"

Panel::Panel(QWidget* parent, const char* title, int x, int y, int width, int height)
    : QWidget(parent) {
  // A null title becomes an empty one.
  setWindowTitle(QString::fromUtf8(title ? title : ""));
  setGeometry(x, y, width, height);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, platform::kLightGray);
  setPalette(colours);
  setAutoFillBackground(true);
  show();
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintFrame(painter);
}

void Panel::paintFrame(QPainter& painter) {
  // The client rectangle (0, 0, width, height) less one pixel on the right and bottom.
  DrawFrame3D(painter, QRect(0, 0, width(), height()), false, 1);
}
