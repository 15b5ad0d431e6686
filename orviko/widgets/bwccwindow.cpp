/*
 * Tiles picture 400 as the window's background. LoadArtwork comes first, because the pattern can't
 * be found until the pictures are registered. A null title gives an empty caption.
 */
#include "orviko/widgets/bwccwindow.h"

#include "orviko/widgets/artwork.h"
#include "platform/gui/bitmapresource.h"

namespace {
constexpr int kBackgroundPattern = 400;
}

ZEF_BWCC_Window::ZEF_BWCC_Window(QWidget* parent, const char* title) : QWidget(parent, Qt::Window) {
  LoadArtwork();
  setWindowTitle(QString::fromUtf8(title ? title : ""));
  // Without the pattern the window keeps the style's own background.
  if (const QPixmap pattern = platform::LoadBitmapResource(kBackgroundPattern); !pattern.isNull()) {
    QPalette colours = palette();
    colours.setBrush(QPalette::Window, QBrush(pattern));
    setPalette(colours);
    setAutoFillBackground(true);
  }
}
