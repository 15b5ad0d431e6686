/*
 * Steps through the frames on a timer that each step arms again, and finds the end by comparing
 * the frame numbers of the last two steps.
 */
#include "orviko/animation/playback.h"

#include <algorithm>

namespace {

// A display that does not tell its refresh rate is taken to show this many frames a second.
constexpr double kAssumedRefreshRate = 60;

}  // namespace

int PlaybackStepInterval(int intervalMs, double refreshRate) {
  const double refresh = refreshRate > 0 ? refreshRate : kAssumedRefreshRate;
  return std::max(intervalMs, static_cast<int>(1000 / refresh));
}

Playback::Playback(PlaybackFrames& frames) : frames_(frames) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { step(timerId_); });
}

void Playback::Start(int direction) {
  Stop();
  // Two different impossible numbers, so that the first step is not taken for the end.
  previousStep_ = -1;
  lastStep_ = -2;
  if (direction != 0 && frames_.FrameCount() > 1) {
    arm(direction);
    direction_ = direction;
  }
}

void Playback::Stop() {
  if (direction_ == 0) return;
  timer_.stop();
  direction_ = 0;
}

void Playback::Rearm() {
  if (direction_) arm(timerId_);
}

void Playback::arm(int timerId) {
  timerId_ = timerId;
  timer_.start(frames_.StepInterval());
}

void Playback::step(int timerId) {
  if (frames_.StepsHeld()) {
    timer_.start();
    return;
  }
  // A Stop() made while a frame is being shown is still followed by arm() below; the tick that
  // then comes ends here.
  if (direction_ == 0) return;
  // With three frames the steps return 2, 3, 3; the two equal numbers make the next step wrap to
  // 1.
  const bool endReached = previousStep_ == lastStep_;
  previousStep_ = lastStep_;
  if (timerId == kForwards) {
    if (endReached) {
      frames_.FirstFrame();
      lastStep_ = 1;
    } else {
      lastStep_ = frames_.NextFrame();
    }
  } else {
    if (endReached) {
      frames_.LastFrame();
      lastStep_ = frames_.FrameCount();
    } else {
      lastStep_ = frames_.PrevFrame();
    }
  }
  arm(timerId);
}
