// Panel: a light grey child window with a sunken frame, the base of the bars.
#pragma once

#include <QWidget>

class Panel : public QWidget {
  Q_OBJECT

 public:
  Panel(QWidget* parent, const char* title, int x, int y, int width, int height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The sunken one-ring frame inside the client area less its last column and row.
  void paintFrame(QPainter& painter);
};
