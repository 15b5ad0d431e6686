#include "orviko/dialogs/seconddisplay.h"

#include <QCloseEvent>
#include <QPainter>

#include "orviko/dialogs/seconddisplaypicture.h"
#include "orviko/widgets/drawframe.h"
#include "orviko/widgets/textbar.h"

namespace {

// Around the picture: 10 pixels on three sides, and below it the caption line and its margins.
constexpr int kMargin = 10;
constexpr int kBelowPicture = 53;
constexpr int kCaptionGap = 20;
constexpr int kCaptionHeight = 23;
constexpr int kCaptionFamily = 16;  // Roman
constexpr int kCaptionFontHeight = 18;
// The sunken frame around the picture lies this far inside the raised one.
constexpr int kInnerFrameInset = 6;
constexpr int kInnerFrameBottom = 39;

}  // namespace

SecondDisplayWindow::SecondDisplayWindow(QWidget* owner, PictureSource& source, const char* caption,
                                         QSize pictureSize)
    : ZEF_BWCC_Window(owner, caption) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8(caption));
  const int w = pictureSize.width();
  const int h = pictureSize.height();
  setFixedSize(w + 2 * kMargin, h + kBelowPicture);
  picture_ = new ZEFSecondaryDisplay(this, source);
  picture_->setGeometry(kMargin, kMargin, w, h);
  textBar_ = new ZEF_Text_Bar(this, "Texts", kMargin, h + kCaptionGap, w, kCaptionHeight,
                              kCaptionFamily, kCaptionFontHeight, "");
}

void SecondDisplayWindow::paintEvent(QPaintEvent* event) {
  ZEF_BWCC_Window::paintEvent(event);
  QPainter painter(this);
  // The client rectangle less one pixel on the right and bottom.
  QRect frame = rect();
  DrawFrame3D(painter, frame, true, 2);
  frame.adjust(kInnerFrameInset, kInnerFrameInset, -kInnerFrameInset, -kInnerFrameBottom);
  DrawFrame3D(painter, frame, false, 2);
}

void SecondDisplayWindow::closeEvent(QCloseEvent* event) {
  emit Closing(this);
  event->accept();
}
