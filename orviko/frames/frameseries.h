// The loaded frames of the series being shown: at most the 100 newest of its selected image
// files, each decoded with the series' layers merged in, with the text that accompanies it and
// a title. Frame 1 is the oldest loaded image, frame Count() the newest. Built in one go and
// unchanged afterwards except for the current frame number.
#pragma once

#include <QSize>
#include <memory>
#include <vector>

#include "orviko/frames/framebitmap.h"
#include "orviko/frames/pixelrect.h"
#include "orviko/model/resstring.h"

class QPainter;
class SeriesLoadListener;
struct SeriesEntry;

class FrameSeries {
 public:
  static constexpr int kMaxFrames = 100;
  // Frame numbers below 1 stand for the current frame, numbers above the count for the
  // newest; callers pass these two.
  static constexpr int kCurrent = 0;
  static constexpr int kNewest = 32767;
  // The size a series without frames reports.
  static constexpr QSize kEmptySize{100, 100};

  // Loads the frames of `settings`, newest first, until all are read or `abort` is set (the
  // flag is looked at before each file, and readers let window handlers run while they work).
  // The progress, the failures and the questions go to `listener`. Files that do not decode are
  // left out; while messages are allowed the user is offered to delete each of them.
  FrameSeries(const SeriesEntry& settings, const char* titleName, const bool& abort,
              SeriesLoadListener& listener);
  ~FrameSeries();
  FrameSeries(const FrameSeries&) = delete;
  FrameSeries& operator=(const FrameSeries&) = delete;

  int Count() const { return static_cast<int>(frames_.size()); }
  int Current() const { return current_; }
  // False, with nothing changed, unless 1 <= n <= Count().
  bool SetCurrent(int n);
  // One step, without wrapping around; the new current frame number.
  int Next();
  int Prev();
  // Frame n, or null when n is outside 1 ... Count().
  const FrameBitmap* Frame(int n) const;
  // The frame number that n stands for: the current one for n below 1, the newest for n
  // above the count.
  int Resolve(int n) const;
  QSize Size() const { return size_; }
  const ResString& Text(int n) const;
  // The line shown under the picture: the first line of the frame's text, or its title when
  // that line is empty, with " ... paina <F7>" when the text has more lines.
  ResString Caption(int n) const;
  // Draws the source part of frame n onto the destination, stretched pixel by pixel.
  void DrawFrame(QPainter& painter, const PixelRect& destination, const PixelRect& source,
                 int n) const;

 private:
  struct LoadedFrame {
    std::unique_ptr<FrameBitmap> bitmap;
    ResString text;
    ResString title;
  };

  const LoadedFrame* loadedFrame(int n) const;

  std::vector<LoadedFrame> frames_;  // newest first: frame n is slot Count() - n
  int current_{1};
  QSize size_{kEmptySize};
};
