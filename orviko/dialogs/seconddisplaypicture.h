// The picture of the second display window (window class ZEFSecondaryDisplay). It paints
// nothing itself: the animation window draws the current picture into it.
#pragma once

#include <QWidget>

class PictureSource;

class ZEFSecondaryDisplay : public QWidget {
  Q_OBJECT

 public:
  ZEFSecondaryDisplay(QWidget* parent, PictureSource& source);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PictureSource& source_;
};
