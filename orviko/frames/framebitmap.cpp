/*
 * Builds a frame from an image file and paints or copies it. Reading is a step of its own:
 * ReadImage yields a block, adopt checks it and takes it over, and the constructor then adds the
 * standard colours and merges the background and the overlay into the same pixels. A frame whose
 * reading failed stays invalid, and its drawing and copying methods test for that first.
 */
#include "orviko/frames/framebitmap.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "orviko/frames/readerplugincache.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/processvalues.h"
#include "orviko/model/reportnumbers.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/globalmem.h"

namespace {

constexpr const char* kModule = "BITMAP";

constexpr RGBQUAD kWhite = MakeRgbQuad(255, 255, 255);
constexpr RGBQUAD kBlack = MakeRgbQuad(0, 0, 0);

QRgb toQRgb(const RGBQUAD& c) { return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue); }

}  // namespace

ImageRead ReadImage(const char* path) {
  ImageRead read{ReaderPluginCache::Process().ForFile(path)};
  if (read.reader.entry) read.block = read.reader.entry(path);
  return read;
}

FrameBitmap::FrameBitmap(const char* path, const FrameBitmap* overlay, const FrameBitmap* background,
                         bool whiteKey)
    : FrameBitmap(ReadImage(path), overlay, background, whiteKey) {}

// The standard colours go in before the mappings are prepared, because Prepare is given this
// frame's view and has to see the finished colour table.
FrameBitmap::FrameBitmap(ImageRead read, const FrameBitmap* overlay, const FrameBitmap* background,
                         bool whiteKey)
    : keyColour_(whiteKey ? kWhite : kBlack) {
  adopt(std::move(read));
  if (!IsValid()) return;
  AddStandardColours(view_);
  if (background && background->IsValid()) {
    // The mapping belongs to the layer's frame, not to this one, so it is prepared for this view
    // right before the merge that reads it.
    background->layerMapping_.Prepare(background->View(), view_, keyColour_);
    MergeBackground(view_, background->layerMapping_, keyColour_);
  }
  if (overlay && overlay->IsValid()) {
    overlay->layerMapping_.Prepare(overlay->View(), view_, keyColour_);
    MergeOverlay(view_, overlay->layerMapping_);
  }
}

// The lock taken in adopt lasts as long as the frame, since view_ points into the block. A frame
// that adopted nothing has nothing to release.
FrameBitmap::~FrameBitmap() {
  if (!image_) return;
  GlobalUnlock(image_);
  GlobalFree(image_);
}

// What went wrong is kept, for the caller to tell on the window thread in the order the files
// are taken.
void FrameBitmap::adopt(ImageRead read) {
  const ReaderPluginCache::Reader& reader = read.reader;
  if (reader.loadError) {
    if (MessagesAllowed()) {
      failure_ = Report{textnumber::kNoPlugin,
                        FormatText(ResString(textnumber::kNoPlugin).Text(),
                                   {reader.extension.c_str(), static_cast<long long>(*reader.loadError)}),
                        kModule, reportnumber::kNoReaderModule};
    }
    return;
  }
  if (!reader.entry) {
    if (MessagesAllowed()) failure_ = Report{textnumber::kNoReadEntry, {}, kModule, reportnumber::kNoReadEntry};
    return;
  }
  HGLOBAL block = read.block;
  // A block that does not hold what the contract promises is no image either: drawing it
  // would read past its end.
  DibView view = DibView::Of(GlobalLock(block), GlobalSize(block));
  if (block && !view) {
    GlobalUnlock(block);
    // GlobalFree returns null when it succeeds, so a refused block goes on into the branch for no
    // image below.
    block = GlobalFree(block);
  }
  if (!block) {
    if (DebugFlag()) failure_ = Report{textnumber::kNoImage, {}, kModule, reportnumber::kNoImageRead};
    return;
  }
  image_ = block;
  view_ = view;
}

QImage FrameBitmap::Part(const PixelRect& source) const {
  if (!IsValid()) return {};
  // The edges are inclusive: in a picture 640 wide, a right edge of 700 becomes 639.
  const PixelRect clipped{std::max(source.left, 0), std::max(source.top, 0),
                          std::min(source.right, view_.width - 1),
                          std::min(source.bottom, view_.height - 1)};
  if (clipped.IsEmpty()) return {};
  // All 256 entries are converted, not just those in use, so that any pixel byte is a valid index.
  QRgb colours[packed_dib::kColourEntries];
  for (DWORD k = 0; k < packed_dib::kColourEntries; ++k) colours[k] = toQRgb(view_.colours[k]);
  QImage part(clipped.Width(), clipped.Height(), QImage::Format_RGB32);
  if (part.isNull()) return {};
  for (int y = 0; y < part.height(); ++y) {
    const BYTE* pixel = view_.Row(clipped.top + y) + clipped.left;
    auto* target = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x) target[x] = colours[pixel[x]];
  }
  return part;
}

bool FrameBitmap::Draw(QPainter& painter, const PixelRect& destination,
                       const PixelRect& source) const {
  if (!IsValid()) return false;
  const QImage part = Part(source);
  // An empty part is no failure: false is kept for a frame without an image.
  if (part.isNull()) return true;
  painter.save();
  // Without smoothing, a scaled picture shows only colours of its table and no blends between
  // them.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(ToQRect(destination), part);
  painter.restore();
  return true;
}

void FrameBitmap::FillPalette(LogPalette& palette) const {
  palette.version = 0x300;
  palette.count = IsValid() ? static_cast<WORD>(view_.ColourCount()) : 0;
  for (int k = 0; k < palette.count; ++k) {
    const RGBQUAD& c = view_.colours[k];
    palette.entries[k] = {c.rgbRed, c.rgbGreen, c.rgbBlue, PC_RESERVED};
  }
}

HGLOBAL FrameBitmap::CopyForClipboard() const {
  if (!IsValid()) return nullptr;
  const DWORD size = GlobalSize(image_);
  HGLOBAL copy = GlobalAlloc(GHND, size);
  void* bytes = GlobalLock(copy);
  // This also covers a failed allocation, where the lock gives null as well.
  if (!bytes) return GlobalFree(copy);
  std::memcpy(bytes, view_.header, size);
  // The block has room for 256 colours whatever the count says, and readers of a packed bitmap
  // find the pixels from the count. With 40 there, they would start (256 - 40) * 4 = 864 bytes too
  // early. Only the copy is changed.
  static_cast<BITMAPINFOHEADER*>(bytes)->biClrUsed = packed_dib::kColourEntries;
  GlobalUnlock(copy);
  return copy;
}
