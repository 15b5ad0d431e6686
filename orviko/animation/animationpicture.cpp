/*
 * Turns a frame of a series into pixels: Draw asks the zoom stack which part is visible, places it
 * in the client area and paints it through the enlarging buffer or straight from the bitmap.
 * Prepare fits the buffer and the zoom to a new frame size, so it belongs before Draw. The palette
 * has its own path: PaletteFor picks one from the series, SetPalette stores it, and Realize tells
 * whether it differs from the one last reported.
 */
#include "orviko/animation/animationpicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include "orviko/animation/displaymethod.h"
#include "orviko/animation/pictureplacement.h"
#include "orviko/frames/frameseries.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/report.h"
#include "orviko/model/reportnumbers.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/globalmem.h"

namespace {

constexpr const char* kModule = "ANIMWND";

// A frame palette beyond this many entries leaves too few for the rest of the desktop.
constexpr int kMostFrameColours = 210;

bool samePalette(const LogPalette& a, const LogPalette& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    const PaletteEntry& x = a.entries[i];
    const PaletteEntry& y = b.entries[i];
    if (x.red != y.red || x.green != y.green || x.blue != y.blue) return false;
  }
  return true;
}

}  // namespace

void AnimationPicture::Prepare(QSize frameSize, int zoom, int zoomX, int zoomY) {
  buffer_.reset();
  if (CurrentDisplayMethod().buffering) {
    buffer_.emplace(frameSize);
    // A buffer that failed is dropped, so Draw can take the presence of one as leave to use it.
    if (!buffer_->IsValid()) {
      buffer_.reset();
      ReportFailure(1, textnumber::kOutOfMemory, kModule, reportnumber::kNoRoomForZoomBuffer);
    }
  }
  zoom_.Reset(frameSize.width(), frameSize.height());
  zoom_.ApplyFactor(zoom, zoomX, zoomY);
}

void AnimationPicture::Release() {
  buffer_.reset();
  kept_ = QImage();
  palette_ = LogPalette{};
  realized_ = LogPalette{};
}

QRect AnimationPicture::Draw(QPainter& painter, const FrameSeries& series, int frame, int scale,
                             QSize client) {
  const FrameBitmap* bitmap = series.Frame(series.Resolve(frame));
  if (!bitmap) return {};
  const PicturePlacement placement = PlacePicture(zoom_.Top(), zoom_.Factor(), scale, client);
  if (!placement.fits) return {};
  const QRect target = ToQRect(placement.destination);
  // Replication is tried first; an empty result falls through to the bitmap's own drawing, so the
  // frame still reaches the screen when the buffer yields nothing.
  if (buffer_ && CurrentDisplayMethod().replication) {
    const QRect enlarged =
        buffer_->Replicate(bitmap->View(), placement.source, placement.enlargement);
    if (!enlarged.isEmpty()) {
      painter.drawImage(target.topLeft(), buffer_->Image(), enlarged);
      return target;
    }
  }
  bitmap->Draw(painter, placement.destination, placement.source);
  return target;
}

LogPalette AnimationPicture::PaletteFor(const FrameSeries& series) {
  LogPalette palette;
  if (const FrameBitmap* newest = series.Frame(series.Count())) newest->FillPalette(palette);
  if (palette.count == 0 || palette.count > kMostFrameColours) {
    ReportFailure(MessagesAllowed(), textnumber::kBadColourCount, nullptr, 0);
    BuildDefaultPalette(palette);
  }
  return palette;
}

int AnimationPicture::Realize() {
  // Any difference returns the full count: when one of 200 entries changed the result is 200, and
  // a second call returns 0.
  if (palette_.count == 0 || samePalette(palette_, realized_)) return 0;
  realized_ = palette_;
  return palette_.count;
}

void AnimationPicture::CopyToClipboard(const FrameSeries& series) const {
  const FrameBitmap* frame = series.Frame(series.Current());
  if (!frame) return;
  QImage view(series.Size(), QImage::Format_RGB32);
  view.fill(Qt::black);
  QPainter painter(&view);
  frame->Draw(painter, {0, 0, view.width() - 1, view.height() - 1}, zoom_.Top());
  painter.end();

  auto* data = new QMimeData;
  data->setImageData(view);
  // QByteArray copies the bytes, so the global block can be freed before the clipboard gets the
  // data object, which it then owns.
  if (HGLOBAL dib = frame->CopyForClipboard()) {
    const auto* bytes = static_cast<const char*>(GlobalLock(dib));
    data->setData(kDibMimeType, QByteArray(bytes, static_cast<qsizetype>(GlobalSize(dib))));
    GlobalUnlock(dib);
    GlobalFree(dib);
  }
  QGuiApplication::clipboard()->setMimeData(data);
}
