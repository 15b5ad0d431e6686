#include "orviko/widgets/textbar.h"

#include <algorithm>
#include <cstring>

#include <QFontMetrics>
#include <QPainter>

namespace {

// A font of the family whose cell (ascent plus descent) is `height` pixels, as a positive
// CreateFont height asks: the largest pixel size whose line height still fits.
QFont fontOfCellHeight(int family, int height) {
  QFont font(family == ZEF_Text_Bar::kRoman ? QStringLiteral("DejaVu Serif")
                                            : QStringLiteral("DejaVu Sans"));
  font.setStyleHint(family == ZEF_Text_Bar::kRoman ? QFont::Serif : QFont::SansSerif);
  font.setWeight(QFont::Normal);
  for (int pixels = std::max(height, 1); pixels > 1; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).height() <= height) break;
  }
  return font;
}

// The frame's pixel and one more on either side stay clear of the text.
constexpr int kTextMargin = 2;

}  // namespace

ZEF_Text_Bar::ZEF_Text_Bar(QWidget* parent, const char* title, int x, int y, int width, int height,
                           int fontFamily, int fontHeight, const char* text)
    : Panel(parent, title, x, y, width, height),
      text_(text),
      font_(fontOfCellHeight(fontFamily, fontHeight)) {}

void ZEF_Text_Bar::SetText(const char* text) {
  if (std::strcmp(text ? text : "", text_.Text()) == 0) return;
  text_.Assign(text);
  if (*notice_.Text() == '\0') update();
}

void ZEF_Text_Bar::ShowNotice(const char* text) {
  if (std::strcmp(text ? text : "", notice_.Text()) == 0) return;
  notice_.Assign(text);
  update();
}

QString ZEF_Text_Bar::ShownText() const {
  const char* shown = *notice_.Text() != '\0' ? notice_.Text() : text_.Text();
  return QFontMetrics(font_).elidedText(QString::fromUtf8(shown), Qt::ElideRight,
                                        std::max(0, width() - 2 * kTextMargin));
}

void ZEF_Text_Bar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintFrame(painter);
  painter.setFont(font_);
  painter.setPen(Qt::black);
  const QFontMetrics metrics(font_);
  const QString text = ShownText();
  // Centred by the text's extent, but never left of or above the corner.
  const int x = std::max(0, (width() - metrics.horizontalAdvance(text)) / 2);
  const int y = std::max(0, (height() - metrics.height()) / 2);
  painter.drawText(x, y + metrics.ascent(), text);
}
