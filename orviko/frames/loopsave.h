// The loop the animation window shows, saved as an animated GIF file: every frame of the series,
// oldest first, with its layers merged as it is shown, cut to the visible part of the picture
// and enlarged by the zoom factor; each frame stays for the series' interval and the newest for
// two, as forward playback holds the end frame.
#pragma once

#include <functional>
#include <string>

#include "orviko/frames/pixelrect.h"
#include "readers/gifwriter/indexedimage.h"

class FrameBitmap;
class FrameSeries;

// The part of the picture the window shows, and its zoom factor.
struct LoopView {
  PixelRect source;
  int factor{1};
};

// Frame `frame` as the window shows it at `view`: the visible part with every pixel repeated
// factor times in each direction, in the frame's colour table. A frame smaller than the view is
// stretched over it as the window stretches it; one that does not reach into the view at all
// gives an empty picture.
gifwriter::IndexedImage ShownPicture(const FrameBitmap& frame, const LoopView& view);

// The GIF delay, in hundredths of a second, of a frame shown for `interval` milliseconds; the
// end frame stays twice as long.
int FrameDelay(int interval, bool endFrame);

enum class LoopSaveResult { Saved, Cancelled, Failed };

// Writes the loop of `series` at `view` with the frame interval `interval` to `path` (whose
// directory must exist). The file takes its name only when it is complete: a cancelled or
// failed save leaves nothing behind, and an older file of that name stays as it was.
// `progress(k, count)` is told before frame k is written; pending window messages are
// dispatched after it, and `abort` (which they may set) is looked at after that.
LoopSaveResult SaveLoop(const FrameSeries& series, const LoopView& view, int interval,
                        const std::string& path, const bool& abort,
                        const std::function<void(int frame, int count)>& progress);
