// The animation window (window class ZEFAppAnimator): the picture area of the main window. It
// owns the series being shown and coordinates the parts that do the work: the series load with
// its wait window, the playback, the picture with its zoom and palette, the second display and
// text windows, the bulletins, and the loop saved as an animated GIF. It keeps the caption
// under the picture up to date and reloads the series by itself when new images of it arrive.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "orviko/animation/animationpicture.h"
#include "orviko/animation/bulletinwindows.h"
#include "orviko/animation/companionwindows.h"
#include "orviko/animation/playback.h"
#include "orviko/dialogs/picturesource.h"
#include "orviko/model/resstring.h"

class AnimatorHost;
class FrameSeries;
class ZEF_Text_Bar;
struct SeriesEntry;

class ZEFAppAnimator : public QWidget, public PictureSource, private PlaybackFrames {
  Q_OBJECT

 public:
  // Playback timer identifiers, also the playback directions.
  static constexpr int kForwards = Playback::kForwards;
  static constexpr int kBackwards = Playback::kBackwards;

  // A child of `parent` (the main window, which `host` speaks for) that shows `startSeries`,
  // or else the configured start series or the first series with images (StartSeriesToShow),
  // once the event loop runs. `statusBar` is the
  // main window's bar under the picture.
  ZEFAppAnimator(QWidget* parent, AnimatorHost& host, const char* startSeries,
                 ZEF_Text_Bar* statusBar);
  ~ZEFAppAnimator() override;

  // Loads `settings` (the window's own or another, which is then copied in): frames, palette,
  // zoom, then playback as the series' Auto asks. False when nothing could be loaded.
  bool LoadSeries(const SeriesEntry* settings);
  // Runs the select series dialog on a copy of the settings and loads what it returns.
  void SelectSeries(int flag);
  // Lists the series' directory again and loads it without messages; a window that shows no
  // series loads its start series, once there is one.
  void ReloadSeries();
  // A file the fetch has delivered: marks a reload when it belongs to the shown series, and
  // pops up a bulletin when [Asetukset] Viesti allows.
  void NewFileArrived(const char* name);

  void StartPlayback(int direction);
  void StopPlayback();
  void FirstFrame() override;
  void LastFrame() override;
  int PrevFrame() override;
  int NextFrame() override;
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
  int PlaybackDirection() const { return playback_.Direction(); }
  const FrameSeries* Series() const { return series_.get(); }
  const SeriesEntry& Settings() const { return *settings_; }
  const AnimationPicture& Picture() const { return picture_; }
  SecondDisplayWindow* SecondWindow() const { return companions_.Second(); }
  TextWindow* TextWindowShown() const { return companions_.Text(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // PlaybackFrames: steps wait while the window is busy or disabled.
  bool StepsHeld() const override { return busy_ || !isEnabled(); }
  int FrameCount() const override;
  int StepInterval() const override;

  void setupWindow(const std::string& startSeries);
  std::unique_ptr<SeriesEntry> reloadedSettings() const;
  void ShowCurrentFrame();
  void reloadCheck();
  void zoomInAt(QPoint windowPoint);
  void zoomOut();
  void repaintPictures();
  void childClosing(QWidget* window);
  void paintInto(QPainter& painter, QSize client, int frame, int scale);
  QImage presentLook();
  void post(int command, int detail);
  void postPictureSize();
  void setStatus(const ResString& text);

  AnimatorHost& host_;
  ZEF_Text_Bar* statusBar_{nullptr};
  std::unique_ptr<SeriesEntry> settings_;
  std::unique_ptr<FrameSeries> series_;
  AnimationPicture picture_;
  Playback playback_{*this};
  CompanionWindows companions_;
  BulletinWindows bulletins_{this};
  bool busy_{false};
  bool closed_{false};  // the window agreed to close: what a load queued must not run
  bool reloadPending_{false};
  QTimer reloadTimer_;
};
