// The second display window ("Pilvikko - Animaatio"): a second copy of the picture with its
// caption line below it. While it is open the animation window draws the animated frames into
// it and keeps the newest frame in the main window.
#pragma once

#include <QSize>

#include "orviko/widgets/bwccwindow.h"

class PictureSource;
class ZEFSecondaryDisplay;
class ZEF_Text_Bar;

class SecondDisplayWindow : public ZEF_BWCC_Window {
  Q_OBJECT

 public:
  // A window owned by `owner`, which draws into its picture of `pictureSize`.
  SecondDisplayWindow(QWidget* owner, PictureSource& source, const char* caption,
                      QSize pictureSize);

  ZEFSecondaryDisplay* Picture() const { return picture_; }
  ZEF_Text_Bar* TextBar() const { return textBar_; }

 signals:
  // The window is going away; sent before it is destroyed.
  void Closing(QWidget* window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ZEFSecondaryDisplay* picture_{nullptr};
  ZEF_Text_Bar* textBar_{nullptr};
};
