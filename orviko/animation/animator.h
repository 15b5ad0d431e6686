// The animation window (window class ZEFAppAnimator): the picture area of the main window. It
// owns the series being shown, plays its frames forwards or backwards on a timer, steps through
// them on command, keeps the caption under the picture up to date, opens and closes the second
// display window and the text window, reloads the series by itself when new images of it have
// arrived, and pops up arriving bulletins.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "orviko/animation/animationpicture.h"
#include "orviko/dialogs/picturesource.h"
#include "orviko/dialogs/seconddisplay.h"
#include "orviko/dialogs/textwindow.h"
#include "orviko/model/resstring.h"

class AnimatorHost;
class FrameSeries;
class bordlg_ZEF;
class ZEF_Text_Bar;
struct SeriesEntry;

// The time from one playback step to the next: the series' interval, but no less than one
// refresh of the display (`refreshRate` in Hz, 0 when the display does not tell), since no
// screen shows frames faster; an interval of 0 plays at the display's pace.
int PlaybackStepInterval(int intervalMs, double refreshRate);

class ZEFAppAnimator : public QWidget, public PictureSource {
  Q_OBJECT

 public:
  // Playback timer identifiers, also the playback directions.
  static constexpr int kForwards = 1;
  static constexpr int kBackwards = 2;

  // A child of `parent` (the main window, which `host` speaks for) that shows `startSeries`,
  // or [Asetukset] Aloitus when that is empty, once the event loop runs. `statusBar` is the
  // main window's bar under the picture.
  ZEFAppAnimator(QWidget* parent, AnimatorHost& host, const char* startSeries,
                 ZEF_Text_Bar* statusBar);
  ~ZEFAppAnimator() override;

  // Loads `settings` (the window's own or another, which is then copied in): frames, palette,
  // zoom, then playback as the series' Auto asks. False when nothing could be loaded.
  bool LoadSeries(const SeriesEntry* settings);
  // Runs the select series dialog on a copy of the settings and loads what it returns.
  void SelectSeries(int flag);
  // Lists the series' directory again and loads it without messages.
  void ReloadSeries();
  // A file the fetch has delivered: marks a reload when it belongs to the shown series, and
  // pops up a bulletin (A or B text product) when [Asetukset] Viesti allows.
  void NewFileArrived(const char* name);

  void StartPlayback(int direction);
  void StopPlayback();
  void FirstFrame();
  void LastFrame();
  int PrevFrame();
  int NextFrame();
  // 1 or 2 sets the window size factor, -1 toggles it; returns the factor.
  int SetWindowSize(int type);
  // Values above 30000 are ignored.
  void SetDelay(unsigned milliseconds);
  // `closed`: the window is closing by itself and must not be closed again.
  void ToggleSecondWindow(bool closed);
  void ToggleTextWindow(bool closed);
  void CopyToClipboard();
  // Whether there is a loop to save: frames are loaded and no load or save is under way.
  bool CanSaveAnimation() const;
  // Saves the frames shown, at the shown zoom, as an animated GIF file at `path`, with a wait
  // window whose Cancel stops it; a failure is shown as a notice. While it runs the window is
  // busy and the main window disabled, as during a load. False unless the file was saved.
  bool SaveAnimation(const std::string& path);
  // The main window asks on palette changes and activation; the number of changed entries.
  virtual int RealizeOwnPalette();
  // Closes the second and text windows; false (and they open again) while loading.
  bool CanClose();

  // The frame size, 100 x 100 without frames.
  QSize PictureSize() const;
  void DrawInto(QPainter& painter, const QWidget* window) override;

  // Whether the check mark of a settings menu command is on: 150 at size 2, 151 while the
  // second window is open, 152 while the text window is open.
  bool CommandChecked(int command) const;

  bool IsBusy() const { return busy_; }
  int PlaybackDirection() const { return timer_; }
  const FrameSeries* Series() const { return series_.get(); }
  const SeriesEntry& Settings() const { return *settings_; }
  const AnimationPicture& Picture() const { return picture_; }
  SecondDisplayWindow* SecondWindow() const;
  TextWindow* TextWindowShown() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void SetupWindow(const std::string& startSeries);
  void ShowCurrentFrame();
  void PlaybackStep(int id);
  void ReloadCheck();
  void ArmPlayback(int id);
  void ZoomInAt(QPoint windowPoint);
  void ZoomOut();
  void RepaintPictures();
  void ChildClosing(QWidget* window);
  void ShowBulletin(const char* name);
  void PaintInto(QPainter& painter, QSize client, int frame, int scale);
  QImage PresentLook();
  bool Ignored() const;
  void Post(int command, int detail);
  void PostPictureSize();
  void SetStatus(const ResString& text);

  AnimatorHost& host_;
  ZEF_Text_Bar* statusBar_{nullptr};
  std::unique_ptr<SeriesEntry> settings_;
  std::unique_ptr<FrameSeries> series_;
  AnimationPicture picture_;
  bool busy_{false};
  bool closed_{false};  // the window agreed to close: what a load queued must not run
  int timer_{0};  // 0 stopped, else the playback direction
  int previousStep_{-1};
  int lastStep_{-2};
  bool reloadPending_{false};
  bool abort_{false};
  QTimer playbackTimer_;
  int playbackTimerId_{0};
  QTimer reloadTimer_;
  QPointer<SecondDisplayWindow> secondWindow_;
  QPointer<TextWindow> textWindow_;
  std::map<std::string, QPointer<bordlg_ZEF>> bulletins_;  // open bulletin windows by folded file name
};
