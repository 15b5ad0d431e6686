// A window that can paint the current picture into another window (the second display
// window's picture asks the animation window).
#pragma once

class QPainter;
class QWidget;

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // Draws the visible part of the current frame, centred, into `window` through `painter`.
  virtual void DrawInto(QPainter& painter, const QWidget* window) = 0;
};
