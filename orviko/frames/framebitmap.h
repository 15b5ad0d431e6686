// One decoded image: the PackedDib a reader plug-in returned for a file, with the standard
// colours added and the series' background and overlay layers merged in. Frames of a series
// and the series' two layers are all FrameBitmaps.
#pragma once

#include <QImage>
#include <QSize>
#include <optional>

#include "orviko/frames/colourtable.h"
#include "orviko/frames/dibview.h"
#include "orviko/frames/layermerge.h"
#include "orviko/frames/pixelrect.h"
#include "orviko/frames/readerplugincache.h"
#include "orviko/model/report.h"
#include "platform/core/wintypes.h"

class QPainter;

// What a reader plug-in made of one file: the reader found for its extension (on the window
// thread, which loads the plug-ins) and the block it returned, 0 without one. The block belongs
// to whoever holds the result.
struct ImageRead {
  ReaderPluginCache::Reader reader;
  HGLOBAL block{nullptr};
};

// Finds the reader of `path` and reads the file with it, on the calling thread; a reader whose
// module did not load or has no entry reads nothing.
ImageRead ReadImage(const char* path);

class FrameBitmap {
 public:
  // Reads `path` through the reader plug-in for its extension and prepares it. Pixels of the key
  // colour (white with `whiteKey`, else black) are transparent to the layers: the background
  // shows through them, and the overlay's own key-coloured pixels are not laid over. Failures
  // leave the bitmap invalid, with the report that tells them (Failure).
  FrameBitmap(const char* path, const FrameBitmap* overlay, const FrameBitmap* background,
              bool whiteKey);
  // The same for a file already read (perhaps on another thread): the bitmap takes the block.
  FrameBitmap(ImageRead read, const FrameBitmap* overlay, const FrameBitmap* background, bool whiteKey);
  ~FrameBitmap();
  FrameBitmap(const FrameBitmap&) = delete;
  FrameBitmap& operator=(const FrameBitmap&) = delete;

  bool IsValid() const { return image_ != nullptr && view_; }
  // Why the bitmap is invalid, as the report for whoever reads the file to show: none when it is
  // valid or nothing is to be told (a reader that is missing is told while messages are
  // allowed, a file that did not decode only with the debug flag).
  const std::optional<Report>& Failure() const { return failure_; }
  QSize Size() const { return {view_.width, view_.height}; }
  // The locked PackedDib; null when invalid.
  const BITMAPINFOHEADER* Bits() const { return view_.header; }
  const DibView& View() const { return view_; }
  RGBQUAD KeyColour() const { return keyColour_; }

  // Stretches the source part of the picture onto the destination, pixel by pixel (nearest
  // neighbour). False, with nothing drawn, when invalid.
  bool Draw(QPainter& painter, const PixelRect& destination, const PixelRect& source) const;
  // The source part at its own size, top row first, each pixel in its colour.
  QImage Part(const PixelRect& source) const;
  // The colour table as palette entries flagged PC_RESERVED; none when invalid.
  void FillPalette(LogPalette& palette) const;
  // A fresh copy of the whole PackedDib with its colour count set to 256, unlocked, owned by
  // the caller; 0 when invalid or out of memory.
  HGLOBAL CopyForClipboard() const;

 private:
  void adopt(ImageRead read);

  HGLOBAL image_{nullptr};
  DibView view_;
  RGBQUAD keyColour_{};
  // Used while this bitmap is a layer: its pixels in the colours of the frames merged with it,
  // kept from one frame to the next.
  mutable LayerMapping layerMapping_;
  std::optional<Report> failure_;
};
