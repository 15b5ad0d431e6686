// ZEF_Text_Bar: a panel that shows one line of text centred in its own font; a notice can stand
// over the text for a while.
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

  // Nothing when `text` equals the bar's text; otherwise shows it (null is the empty text), or
  // keeps it for when the notice is cleared.
  void SetText(const char* text);
  const char* Text() const { return text_.Text(); }
  // Shows `text` instead of the bar's text until ClearNotice (an empty notice is none).
  void ShowNotice(const char* text);
  void ClearNotice() { ShowNotice(""); }
  const char* Notice() const { return notice_.Text(); }
  // The notice or the text as painted: one wider than the bar is cut and ends with "…", so
  // that the reader sees that more follows.
  QString ShownText() const;
  const QFont& TextFont() const { return font_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ResString text_;
  ResString notice_;
  QFont font_;
};
