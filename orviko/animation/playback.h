// The playback of the animation window: the frames shown one after the other, forwards or
// backwards, on a single-shot timer armed again after each step, so that slow drawing never
// piles up timer events. The end frame stays for two intervals: one step finds no further frame
// and shows it again, the next wraps around.
#pragma once

#include <QTimer>

// The time from one playback step to the next: the series' interval, but no less than one
// refresh of the display (`refreshRate` in Hz, 0 when the display does not tell), since no
// screen shows frames faster; an interval of 0 plays at the display's pace.
int PlaybackStepInterval(int intervalMs, double refreshRate);

// What playback moves through: the frames of the animation window.
class PlaybackFrames {
 public:
  virtual ~PlaybackFrames() = default;

  // While true a step is skipped, and the timer goes on as a Windows timer does.
  virtual bool StepsHeld() const = 0;
  virtual void FirstFrame() = 0;
  virtual void LastFrame() = 0;
  // The frame number now shown.
  virtual int NextFrame() = 0;
  virtual int PrevFrame() = 0;
  virtual int FrameCount() const = 0;
  // Milliseconds from one step to the next.
  virtual int StepInterval() const = 0;
};

class Playback {
 public:
  // The directions, also the identifiers of the playback timer.
  static constexpr int kForwards = 1;
  static constexpr int kBackwards = 2;

  explicit Playback(PlaybackFrames& frames);

  // Plays in `direction` from the frame shown; nothing for direction 0 or fewer than two frames.
  void Start(int direction);
  void Stop();
  // The next step comes one interval after now (the interval has changed).
  void Rearm();
  // 0 when stopped.
  int Direction() const { return direction_; }

 private:
  void arm(int timerId);
  void step(int timerId);

  PlaybackFrames& frames_;
  QTimer timer_;
  int timerId_{0};    // the direction the armed timer steps in
  int direction_{0};  // 0 stopped, else the playback direction
  int previousStep_{-1};
  int lastStep_{-2};
};
