#include "platform/gui/dialogtemplate.h"

#include <QFontMetrics>

namespace platform {

QFont DialogFont() {
  // The dialogs were laid out in the 8 x 16 base units of the Windows system font; this size
  // of the package's sans-serif font comes nearest (8 x 15), so texts fit their controls.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  return font;
}

QSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The Windows way of averaging: the 52 letters' width over 26, rounded half up.
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const QRect& dialogUnits, QSize baseUnits) {
  // MulDiv rounding, as MapDialogRect does.
  auto scale = [](int value, int base, int divisor) {
    const long product = static_cast<long>(value) * base;
    return static_cast<int>((product + (product >= 0 ? divisor / 2 : -divisor / 2)) / divisor);
  };
  return {scale(dialogUnits.x(), baseUnits.width(), 4), scale(dialogUnits.y(), baseUnits.height(), 8),
          scale(dialogUnits.width(), baseUnits.width(), 4),
          scale(dialogUnits.height(), baseUnits.height(), 8)};
}

}  // namespace platform
