// ZEF_Text_Bar: a panel that shows one line of text centred in its own font.
#pragma once

#include <QFont>

#include "orviko/model/resstring.h"
#include "orviko/widgets/panel.h"

class ZEF_Text_Bar : public Panel {
  Q_OBJECT

 public:
  // Font families as CreateFont takes them.
  static constexpr int kRoman = 16;
  static constexpr int kSwiss = 32;

  ZEF_Text_Bar(QWidget* parent, const char* title, int x, int y, int width, int height,
               int fontFamily, int fontHeight, const char* text);

  // Nothing when `text` equals the shown text; otherwise shows it (null is the empty text).
  void SetText(const char* text);
  const char* Text() const { return text_.Text(); }
  // The text as painted: one wider than the bar is cut and ends with "…", so that the reader
  // sees that more follows.
  QString ShownText() const;
  const QFont& TextFont() const { return font_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ResString text_;
  QFont font_;
};
