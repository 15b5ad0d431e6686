// What the animation window needs of the main window that frames it: the main window's command
// handler, the notifications about the picture, and the select series dialog.
#pragma once

#include <QSize>

struct SeriesEntry;

class AnimatorHost {
 public:
  virtual ~AnimatorHost() = default;

  // A command to the main window's command handler (WM_COMMAND): 106 with 1 stops playback at
  // the last frame, 105 and 101 with 1 start it forwards and backwards, 151 and 152 with 0
  // toggle the second window and the text window.
  virtual void Command(int id, int detail) = 0;
  // The size the picture needs (WM_USER): the frame size times the window size factor.
  virtual void PictureSizeNeeded(QSize size) = 0;
  // The current frame has been shown anew (WM_USER + 1).
  virtual void FrameShown() = 0;
  // Runs the select series dialog on `settings` with `flag` passed through; returns the
  // command that ended it (800 for OK).
  virtual int RunSelectSeriesDialog(SeriesEntry& settings, int flag) = 0;
};
