#include "orviko/widgets/drawframe.h"

#include <QPainter>
#include <QRect>

#include "platform/gui/bwcclook.h"

namespace {

// One rectangle as MoveTo (left, bottom), LineTo (left, top), LineTo (right, top) in the
// first colour, LineTo (right, bottom), LineTo (left, bottom) in the second. LineTo leaves
// out its end point, so each corner belongs to the line that starts there.
void drawRectangle(QPainter& painter, int left, int top, int right, int bottom,
                   const QColor& first, const QColor& second) {
  painter.fillRect(QRect(QPoint(left, top + 1), QPoint(left, bottom)), first);
  painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, top)), first);
  painter.fillRect(QRect(QPoint(right, top), QPoint(right, bottom - 1)), second);
  painter.fillRect(QRect(QPoint(left + 1, bottom), QPoint(right, bottom)), second);
}

}  // namespace

void DrawFrame3D(QPainter& painter, const QRect& rect, bool raised, int rings) {
  int left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
  const QColor& topLeft = raised ? platform::kWhite : platform::kDarkGray;
  const QColor& bottomRight = raised ? platform::kDarkGray : platform::kWhite;
  for (int ring = 0; ring < 2 * rings; ++ring) {
    if (ring < rings) drawRectangle(painter, left, top, right, bottom, platform::kLightGray, platform::kLightGray);
    else drawRectangle(painter, left, top, right, bottom, topLeft, bottomRight);
    ++left, ++top, --right, --bottom;
  }
}
