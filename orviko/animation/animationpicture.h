// The drawing side of the animation window: which part of the picture is visible (the zoom
// stack), the off-screen buffer in which the program enlarges it, the picture kept on screen
// while a series loads, the window's palette and the copy to the clipboard.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <optional>

#include "orviko/animation/zoomstack.h"
#include "orviko/frames/colourtable.h"
#include "orviko/frames/zoombuffer.h"

class FrameSeries;
class QPainter;

class AnimationPicture {
 public:
  // After a series load: a new zoom buffer for frames of `frameSize` when buffering is on, and
  // the zoom stack on the whole picture with the stored zoom re-applied at (zoomX, zoomY).
  void Prepare(QSize frameSize, int zoom, int zoomX, int zoomY);
  // Gives back the buffer, the kept picture and the palette.
  void Release();

  ZoomStack& Zoom() { return zoom_; }
  const ZoomStack& Zoom() const { return zoom_; }

  // Draws the visible part of frame `frame` of `series`, enlarged by the zoom factor times
  // `scale` and centred in `client`. Returns where it was drawn; empty when nothing was (no
  // frames, or a client area too small for the enlarged picture).
  QRect Draw(QPainter& painter, const FrameSeries& series, int frame, int scale, QSize client);

  // The palette for a newly loaded series: the newest frame's colours, or the default palette
  // (with notice 10205 while messages are allowed) when they are none or more than 210.
  static LogPalette PaletteFor(const FrameSeries& series);
  void SetPalette(const LogPalette& palette) { palette_ = palette; }
  const LogPalette& Palette() const { return palette_; }
  // Makes the palette the one the display shows: the number of entries that changed since
  // the last time, 0 when it is shown already.
  int Realize();

  // The picture shown instead of the frames while a series loads.
  void KeepPicture(QImage picture) { kept_ = std::move(picture); }
  void DropPicture() { kept_ = QImage(); }
  const QImage* KeptPicture() const { return kept_.isNull() ? nullptr : &kept_; }

  // Puts the current view at the frame's own size on the clipboard as an image, and the
  // whole current frame, layers merged, as DIB bytes.
  void CopyToClipboard(const FrameSeries& series) const;

 private:
  ZoomStack zoom_;
  std::optional<ZoomBuffer> buffer_;
  LogPalette palette_;
  LogPalette realized_;
  QImage kept_;
};

// The clipboard format of the DIB bytes, as Qt names the Windows device-independent bitmap.
inline constexpr const char* kDibMimeType =
    "application/x-qt-windows-mime;value=\"DeviceIndependentBitmap\"";
