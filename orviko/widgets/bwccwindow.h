// ZEF_BWCC_Window: the program's top-level window base, with the grey pattern background.
#pragma once

#include <QWidget>

class ZEF_BWCC_Window : public QWidget {
  Q_OBJECT

 public:
  ZEF_BWCC_Window(QWidget* parent, const char* title);
};
