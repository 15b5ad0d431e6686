/*
 * Saves the loaded frames as an animated GIF, oldest first, showing the part and magnification
 * that the view gives. SaveLoop takes each frame through ShownPicture, which cuts and scales it
 * and attaches its palette, and passes it to the encoder with its FrameDelay. The encoded bytes go
 * to the file after each frame instead of piling up until the end. The new file is kept only if
 * the final Commit is reached and succeeds.
 */
#include "orviko/frames/loopsave.h"

#include <algorithm>
#include <string_view>

#include "orviko/frames/frameseries.h"
#include "platform/core/files.h"
#include "platform/core/messages.h"
#include "readers/gifwriter/gifwriter.h"

namespace {

constexpr int kMillisecondsPerDelayUnit = 10;

// The colours the frame's pixels read from: its colour count, or as far as its largest index
// reaches when that lies beyond (the window shows those entries as they stand).
std::vector<gifwriter::Rgb> coloursOf(const DibView& view, const gifwriter::IndexedImage& picture) {
  // An index is one less than the count it needs: with 200 colours and a largest index of 210, 211
  // entries are written.
  const auto largest = std::max_element(picture.pixels.begin(), picture.pixels.end());
  const int used = largest == picture.pixels.end() ? 0 : *largest + 1;
  const int count = std::clamp(std::max(view.ColourCount(), used), 1, int{packed_dib::kColourEntries});
  std::vector<gifwriter::Rgb> colours;
  for (int k = 0; k < count; ++k)
    colours.push_back({view.colours[k].rgbRed, view.colours[k].rgbGreen, view.colours[k].rgbBlue});
  return colours;
}

bool writeOut(platform::NewFile& file, const gifwriter::Bytes& bytes) {
  return file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

gifwriter::IndexedImage ShownPicture(const FrameBitmap& frame, const LoopView& view) {
  const DibView& dib = frame.View();
  if (!frame.IsValid() || view.source.IsEmpty() || view.factor < 1) return {};
  const PixelRect part{std::max(view.source.left, 0), std::max(view.source.top, 0),
                       std::min(view.source.right, dib.width - 1),
                       std::min(view.source.bottom, dib.height - 1)};
  if (part.IsEmpty()) return {};
  // The size comes from the uncut view, so frames of different sizes still give pictures of one
  // size; a part cut at the frame's edge is stretched to fill it.
  gifwriter::IndexedImage picture(view.source.Width() * view.factor, view.source.Height() * view.factor, {});
  for (int y = 0; y < picture.height; ++y) {
    // Multiplying before dividing keeps the fraction: 100 rows shown as 200 take row 0 for y 0 and
    // 1, and row 99 for y 199.
    const BYTE* row = dib.Row(part.top + y * part.Height() / picture.height);
    for (int x = 0; x < picture.width; ++x) picture.at(x, y) = row[part.left + x * part.Width() / picture.width];
  }
  picture.palette = coloursOf(dib, picture);
  return picture;
}

int FrameDelay(int interval, bool endFrame) {
  const int shown = std::max(interval, 0) * (endFrame ? 2 : 1);
  // Rounds to the nearest unit: 125 ms gives 13, and 25 for the end frame, which is doubled before
  // rounding.
  return (shown + kMillisecondsPerDelayUnit / 2) / kMillisecondsPerDelayUnit;
}

LoopSaveResult SaveLoop(const FrameSeries& series, const LoopView& view, int interval,
                        const std::string& path, const bool& abort,
                        const std::function<void(int frame, int count)>& progress) {
  platform::NewFile file = platform::CreateFileAt(path);
  if (!file) return LoopSaveResult::Failed;
  gifwriter::GifAnimation animation;
  const int count = series.Count();
  for (int n = 1; n <= count; ++n) {
    if (progress) progress(n, count);
    // Handlers run here may set the abort flag, so it is tested right after.
    DispatchPendingMessages();
    // Returning discards the new file.
    if (abort) return LoopSaveResult::Cancelled;
    // A frame that shows nothing of the view is left out of the loop.
    animation.AddFrame(ShownPicture(*series.Frame(n), view), FrameDelay(interval, n == count));
    if (!writeOut(file, animation.TakeBytes())) return LoopSaveResult::Failed;
  }
  animation.Finish();
  // Also reached with no frames at all, which counts as a failure.
  if (animation.FrameCount() == 0 || !writeOut(file, animation.TakeBytes())) return LoopSaveResult::Failed;
  return file.Commit() ? LoopSaveResult::Saved : LoopSaveResult::Failed;
}
