/*
 * Runs the life of one shown series: loading, stepping, zooming, saving and closing. LoadSeries
 * replaces settings, frames, zoom and palette in a fixed order, while busy_ holds off stepping,
 * clicks, playback and the reload check. Follow-up work such as opening the companion windows,
 * resizing or starting playback is queued for the host and runs from the event loop. New files
 * only set reloadPending_, which a timer later turns into a reload. Painting goes through
 * DrawInto, which picks the frame and scale for the window being painted.
 */
#include "orviko/animation/animator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <new>

#include "orviko/animation/animatorhost.h"
#include "orviko/animation/displaymethod.h"
#include "orviko/animation/magnifiercursor.h"
#include "orviko/animation/seriesloadwindow.h"
#include "orviko/animation/waitwindow.h"
#include "orviko/dialogs/seconddisplaypicture.h"
#include "orviko/frames/frameseries.h"
#include "orviko/frames/loopsave.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/model/filenames.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/productletter.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/reportnumbers.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/startseries.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/textbar.h"
#include "platform/core/messages.h"
#include "platform/gui/bwcclook.h"

namespace {

constexpr const char* kModule = "ANIMWND";

// The detail of a command the animation window gives itself rather than the user.
constexpr int kFromAnimator = 1;

constexpr int kReloadCheckMs = 5000;

}  // namespace

ZEFAppAnimator::ZEFAppAnimator(QWidget* parent, AnimatorHost& host, const char* startSeries,
                               ZEF_Text_Bar* statusBar)
    : QWidget(parent),
      host_(host),
      statusBar_(statusBar),
      settings_(std::make_unique<SeriesEntry>()),
      companions_(this, *this, [this](QWidget* closing) { childClosing(closing); }) {
  setObjectName(QStringLiteral("ZEFAppAnimator"));
  setGeometry(0, 0, 50, 50);
  setCursor(MagnifierCursor());
  // Painting covers every pixel itself: the picture, and light grey around it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Each check restarts the timer at its end, so a reload longer than the period cannot pile up
  // further checks.
  reloadTimer_.setSingleShot(true);
  connect(&reloadTimer_, &QTimer::timeout, this, &ZEFAppAnimator::reloadCheck);
  // The first load runs once the main window is complete and the event loop runs, as a
  // window's set-up follows its creation.
  QMetaObject::invokeMethod(
      this, [this, series = std::string(startSeries ? startSeries : "")] { setupWindow(series); },
      Qt::QueuedConnection);
}

ZEFAppAnimator::~ZEFAppAnimator() = default;

void ZEFAppAnimator::setupWindow(const std::string& startSeries) {
  // With nothing to show (a new installation, a catalogue without images) nothing is loaded:
  // loading the nameless series would only report that it has no images and no colours.
  const ResString id = StartSeriesToShow(startSeries);
  if (*id.Text() != '\0') {
    std::unique_ptr<SeriesEntry> entry(new (std::nothrow) SeriesEntry(id.Text()));
    if (!entry) {
      ReportFailure(1, textnumber::kOutOfMemory, kModule, reportnumber::kNoRoomForStartSettings);
      return;
    }
    LoadSeries(entry.get());
  }
  reloadPending_ = false;
  reloadTimer_.start(kReloadCheckMs);
}

bool ZEFAppAnimator::LoadSeries(const SeriesEntry* settings) {
  reloadPending_ = false;
  if (!settings) return false;
  host_.Command(commandnumber::kLastFrame, kFromAnimator);
  // Both windows go before settings_ is replaced, because the text window is closed under the
  // section of the old identifier. Closing also zeroes twoWindows and textWindow in settings_;
  // SelectSeries and ReloadSeries pass a copy, whose flags stay as they were and reopen the
  // windows below.
  if (companions_.Second()) ToggleSecondWindow(false);
  if (companions_.Text()) ToggleTextWindow(false);
  ReadDisplayMethod();

  busy_ = true;
  // The look is painted from the old frames, so it must be taken before series_ is reset;
  // paintEvent shows it until DropPicture.
  picture_.KeepPicture(presentLook());
  if (settings != settings_.get()) *settings_ = *settings;
  series_.reset();
  LogPalette palette;
  {
    SeriesLoadWindow loading(window(), statusBar_);
    series_.reset(new (std::nothrow) FrameSeries(*settings_, settings_->description.Text(), loading.Abort(), loading));
    if (series_) palette = AnimationPicture::PaletteFor(*series_);
  }

  picture_.Prepare(PictureSize(), settings_->zoom, settings_->zoomX, settings_->zoomY);
  if (!series_) ReportFailure(1, textnumber::kOutOfMemory, kModule, reportnumber::kNoRoomForFrames);
  picture_.DropPicture();
  picture_.SetPalette(palette);
  RealizeOwnPalette();
  // Busy ends before a frame is chosen, because FirstFrame and LastFrame do nothing while it is
  // set.
  busy_ = false;
  if (!series_) return false;

  if (settings_->twoWindows) post(commandnumber::kSecondWindow, 0);
  if (settings_->textWindow) post(commandnumber::kTextWindow, 0);
  postPictureSize();
  // A single frame cannot play, so with autoStart and a count of 1 the last frame is shown
  // instead; with 2 or more, playback sets out from frame 1.
  if (settings_->autoStart && series_->Count() >= 2) {
    FirstFrame();
    post(commandnumber::kPlayForwards, kFromAnimator);
  } else {
    LastFrame();
    post(commandnumber::kLastFrame, kFromAnimator);
  }
  return true;
}

void ZEFAppAnimator::SelectSeries(int flag) {
  if (busy_) return;
  const int playing = playback_.Direction();
  if (playing) host_.Command(commandnumber::kLastFrame, kFromAnimator);
  // The dialog edits a copy, so cancelling leaves settings_ untouched. Playback interrupted above
  // resumes in the same direction on cancel; after OK the load decides whether to play.
  std::unique_ptr<SeriesEntry> copy(new (std::nothrow) SeriesEntry(*settings_));
  if (!copy) {
    ReportFailure(1, textnumber::kOutOfMemory, kModule, reportnumber::kNoRoomForSelectCopy);
    return;
  }
  if (host_.RunSelectSeriesDialog(*copy, flag) == commandnumber::kOk) {
    // Steps queued against the old series must not run against the new one.
    busy_ = true;
    DrainPendingMessages();
    busy_ = false;
    LoadSeries(copy.get());
  } else if (playing) {
    host_.Command(playing == kForwards ? commandnumber::kPlayForwards : commandnumber::kPlayBackwards, kFromAnimator);
  }
}

void ZEFAppAnimator::ReloadSeries() {
  const std::unique_ptr<SeriesEntry> copy = reloadedSettings();
  if (!copy) return;
  busy_ = true;
  DrainPendingMessages();
  busy_ = false;
  // The earlier setting is put back rather than true, so a caller that had silenced messages keeps
  // them silenced.
  const bool allowed = MessagesAllowed();
  SetMessagesAllowed(false);
  LoadSeries(copy.get());
  SetMessagesAllowed(allowed);
}

// The shown series with its directory listed again; while the window shows no series, the
// series it would start with, once the catalogue has one.
std::unique_ptr<SeriesEntry> ZEFAppAnimator::reloadedSettings() const {
  // An empty identifier marks a window without a series. Null is returned when there is no start
  // series yet or no memory, and ReloadSeries then keeps what is shown.
  const bool showsNone = *settings_->identifier.Text() == '\0';
  const ResString start = showsNone ? StartSeriesToShow("") : ResString();
  if (showsNone && *start.Text() == '\0') return nullptr;
  std::unique_ptr<SeriesEntry> copy(showsNone ? new (std::nothrow) SeriesEntry(start.Text())
                                              : new (std::nothrow) SeriesEntry(*settings_));
  if (!copy) {
    ReportFailure(1, textnumber::kOutOfMemory, kModule, reportnumber::kNoRoomForReloadCopy);
    return nullptr;
  }
  if (!showsNone) copy->Refresh();
  return copy;
}

void ZEFAppAnimator::NewFileArrived(const char* name) {
  if (!name || !*name) return;
  const auto letter = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  const ResString directory = SeriesDirectoryName(settings_->identifier.Text());
  // Only the first letters are compared, without regard to case: a directory starting with E
  // matches a file starting with e. A series in Chosen mode is not marked by this test. Setting a
  // mark instead of loading here lets a burst of files share one reload.
  if (*directory.Text() && letter(directory.Text()[0]) == letter(name[0]) &&
      settings_->showMode != ShowMode::Chosen) {
    reloadPending_ = true;
  }
  // A window that shows no series takes the start series once an image has come for one.
  if (*settings_->identifier.Text() == '\0' && IsImageFileName(name)) reloadPending_ = true;
  const bool bulletin = IsBulletinLetter(name[0]) && IsTextFileName(name);
  if (bulletin && ProfileFile().GetInt(profilename::kSettings, profilename::kShowBulletins, 1) != 0)
    bulletins_.Show(name);
}

void ZEFAppAnimator::StartPlayback(int direction) {
  if (busy_) return;
  playback_.Start(direction);
}

void ZEFAppAnimator::StopPlayback() {
  if (busy_) return;
  playback_.Stop();
}

int ZEFAppAnimator::FrameCount() const { return series_ ? series_->Count() : 0; }

int ZEFAppAnimator::StepInterval() const {
  const QScreen* shownOn = screen();
  return PlaybackStepInterval(settings_->interval, shownOn ? shownOn->refreshRate() : 0);
}

void ZEFAppAnimator::reloadCheck() {
  // A mark found while steps are held stays set for the next check. It is cleared before the
  // reload and not after, so a file reported during the load can mark another one.
  if (!StepsHeld() && reloadPending_) {
    reloadPending_ = false;
    ReloadSeries();
  }
  reloadTimer_.start(kReloadCheckMs);
}

void ZEFAppAnimator::FirstFrame() {
  if (busy_ || !series_) return;
  series_->SetCurrent(1);
  ShowCurrentFrame();
}

void ZEFAppAnimator::LastFrame() {
  if (busy_ || !series_) return;
  series_->SetCurrent(series_->Count());
  ShowCurrentFrame();
}

int ZEFAppAnimator::PrevFrame() {
  if (busy_ || !series_) return 0;
  const int current = series_->Prev();
  ShowCurrentFrame();
  return current;
}

int ZEFAppAnimator::NextFrame() {
  if (busy_ || !series_) return 0;
  const int current = series_->Next();
  ShowCurrentFrame();
  return current;
}

void ZEFAppAnimator::ShowCurrentFrame() {
  QMetaObject::invokeMethod(
      this, [this] { host_.FrameShown(); }, Qt::QueuedConnection);
  if (!series_) {
    setStatus(ResString());
    return;
  }
  if (SecondDisplayWindow* second = companions_.Second()) {
    // The animation window itself keeps showing the newest frame.
    second->Picture()->repaint();
    second->TextBar()->SetText(series_->Caption(FrameSeries::kCurrent).Text());
  } else {
    // repaint() paints at once, where update() could merge several playback steps into one.
    repaint();
    setStatus(series_->Caption(FrameSeries::kCurrent));
  }
  if (TextWindow* text = companions_.Text()) text->SetText(series_->Text(FrameSeries::kCurrent).Text());
}

int ZEFAppAnimator::SetWindowSize(int type) {
  if (busy_) return settings_->size;
  if (type == 1 || type == 2) {
    settings_->size = type;
  } else if (type == -1) {
    settings_->size = settings_->size == 2 ? 1 : 2;
  } else {
    return settings_->size;
  }
  postPictureSize();
  return settings_->size;
}

void ZEFAppAnimator::SetDelay(unsigned milliseconds) {
  // The parameter is unsigned, so a negative number passed in becomes a very large one and is
  // refused here as well.
  if (milliseconds > static_cast<unsigned>(kMaxFrameInterval)) return;
  settings_->interval = static_cast<int>(milliseconds);
  playback_.Rearm();
}

void ZEFAppAnimator::ToggleSecondWindow(bool closed) {
  if (companions_.Second()) {
    companions_.CloseSecond(closed);
    settings_->twoWindows = 0;
    update();
    return;
  }
  if (closed) {
    ReportFailure(1, textnumber::kInternalError, kModule, reportnumber::kSecondWindowNotOpen);
    return;
  }
  SecondDisplayWindow& opened = companions_.OpenSecond(PictureSize());
  settings_->twoWindows = 1;
  // Once the second window is open this one switches from the current to the newest frame, so it
  // needs painting; the two captions below part in the same way.
  update();
  if (series_) {
    opened.TextBar()->SetText(series_->Caption(FrameSeries::kCurrent).Text());
    setStatus(series_->Caption(FrameSeries::kNewest));
  }
}

void ZEFAppAnimator::ToggleTextWindow(bool closed) {
  const ResString section = SeriesSection(settings_->identifier.Text());
  if (companions_.Text()) {
    companions_.CloseText(section, closed);
    settings_->textWindow = 0;
    return;
  }
  if (closed) {
    ReportFailure(1, textnumber::kInternalError, kModule, reportnumber::kTextWindowNotOpen);
    return;
  }
  TextWindow& opened = companions_.OpenText(section);
  settings_->textWindow = 1;
  if (series_) opened.SetText(series_->Text(FrameSeries::kCurrent).Text());
}

void ZEFAppAnimator::childClosing(QWidget* closing) {
  if (closing == companions_.Text()) ToggleTextWindow(true);
  if (closing == companions_.Second()) ToggleSecondWindow(true);
}

void ZEFAppAnimator::CopyToClipboard() {
  if (series_) picture_.CopyToClipboard(*series_);
}

bool ZEFAppAnimator::CanSaveAnimation() const { return !busy_ && series_ && series_->Count() > 0; }

bool ZEFAppAnimator::SaveAnimation(const std::string& path) {
  if (!CanSaveAnimation()) return false;
  // Busy keeps the reload check, the select dialog and closing away from the frames being
  // saved; playback steps are held back until the save ends.
  busy_ = true;
  WaitWindow wait(window(), textnumber::kSavingLoop, true);
  const ZoomStack& zoom = picture_.Zoom();
  const LoopSaveResult result =
      SaveLoop(*series_, LoopView{zoom.Top(), zoom.Factor()}, settings_->interval, path, wait.Abort(),
               [&wait](int frame, int count) {
                 wait.TextBar()->SetText(
                     FormatText(ResString(textnumber::kSaveLoopProgress).Text(), {frame, count}).Text());
               });
  wait.Release();
  busy_ = false;
  // Only Failed brings a notice. A result that is neither Failed nor Saved returns false silently,
  // so the return value alone does not tell it from a failure.
  if (result == LoopSaveResult::Failed) {
    const ResString notice = FormatText(ResString(textnumber::kSaveLoopFailed).Text(), {path.c_str()});
    ReportText(1, notice.Text(), nullptr, 0, textnumber::kSaveLoopFailed);
  }
  return result == LoopSaveResult::Saved;
}

int ZEFAppAnimator::RealizeOwnPalette() {
  const int changed = picture_.Realize();
  if (changed > 0) repaintPictures();
  return changed;
}

bool ZEFAppAnimator::CanClose() {
  // The toggles flip the state, so what was open is noted first; on refusal a second toggle opens
  // just those windows again.
  const bool hadSecondWindow = companions_.Second();
  const bool hadTextWindow = companions_.Text();
  if (hadSecondWindow) ToggleSecondWindow(false);
  if (hadTextWindow) ToggleTextWindow(false);
  if (busy_) {
    if (hadSecondWindow) ToggleSecondWindow(false);
    if (hadTextWindow) ToggleTextWindow(false);
    return false;
  }
  // Commands still in the queue find this flag set and do not reach the host once the frames are
  // gone. StopPlayback takes effect here because the busy case has already returned.
  closed_ = true;
  reloadTimer_.stop();
  StopPlayback();
  picture_.Release();
  series_.reset();
  return true;
}

QSize ZEFAppAnimator::PictureSize() const {
  return series_ ? series_->Size() : FrameSeries::kEmptySize;
}

bool ZEFAppAnimator::CommandChecked(int command) const {
  switch (command) {
    case commandnumber::kWindowSize:
      return settings_->size == 2;
    case commandnumber::kSecondWindow:
      // The window itself is asked, not settings_->twoWindows, which after a load is already set
      // while the command for the window is still queued.
      return companions_.Second() != nullptr;
    case commandnumber::kTextWindow:
      return companions_.Text() != nullptr;
    default:
      return false;
  }
}

void ZEFAppAnimator::DrawInto(QPainter& painter, const QWidget* target) {
  // This window gives way to the newest frame when the second window shows the current one. Only
  // this window is scaled by the size factor; other targets get scale 1.
  if (target == this) {
    paintInto(painter, size(), companions_.Second() ? FrameSeries::kNewest : FrameSeries::kCurrent,
              settings_->size);
  } else {
    paintInto(painter, target->size(), FrameSeries::kCurrent, 1);
  }
}

void ZEFAppAnimator::paintInto(QPainter& painter, QSize client, int frame, int scale) {
  const QRect drawn = series_ ? picture_.Draw(painter, *series_, frame, scale, client) : QRect();
  // Grey goes only where no picture was drawn, which avoids flicker. A 100 x 100 picture at (100,
  // 50) in a 300 x 200 client leaves strips of 300 x 50 above and below and 100 x 100 at each
  // side; an empty rectangle leaves the whole client grey.
  const QRegion around = QRegion(QRect(QPoint(0, 0), client)).subtracted(drawn);
  for (const QRect& part : around) painter.fillRect(part, platform::kLightGray);
}

QImage ZEFAppAnimator::presentLook() {
  // A null image makes KeptPicture() return null, so paintEvent then draws in the normal way.
  if (size().isEmpty()) return {};
  QImage look(size(), QImage::Format_RGB32);
  QPainter painter(&look);
  DrawInto(painter, this);
  return look;
}

void ZEFAppAnimator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (const QImage* kept = picture_.KeptPicture()) {
    // The window may have grown since the picture was taken, so grey goes under it first.
    painter.fillRect(rect(), platform::kLightGray);
    painter.drawImage(0, 0, *kept);
    return;
  }
  DrawInto(painter, this);
}

void ZEFAppAnimator::repaintPictures() {
  update();
  if (SecondDisplayWindow* second = companions_.Second()) second->Picture()->update();
}

void ZEFAppAnimator::mousePressEvent(QMouseEvent* event) {
  if (busy_ || !series_) return;
  if (event->button() == Qt::LeftButton) zoomInAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) zoomOut();
}

// The click is taken relative to the window's corner, not to the centred picture.
void ZEFAppAnimator::zoomInAt(QPoint windowPoint) {
  ZoomStack& zoom = picture_.Zoom();
  const int scale = zoom.Factor() * settings_->size;
  // Integer division maps the click to a frame pixel: with factor 2 and size 2 the scale is 4, so
  // x = 100 in a view starting at column 40 gives 100 / 4 + 40 = 65. A negative coordinate counts
  // as 0.
  const int x = std::max(windowPoint.x(), 0) / scale + zoom.Top().left;
  const int y = std::max(windowPoint.y(), 0) / scale + zoom.Top().top;
  if (!zoom.ZoomIn(x, y)) {
    // The view stays, and so does the stored zoom, so that a reload shows the same view.
    ReportFailure(1, textnumber::kFullZoom, nullptr, 0);
    return;
  }
  settings_->zoomX = x;
  settings_->zoomY = y;
  settings_->zoom = zoom.Factor();
  repaintPictures();
}

void ZEFAppAnimator::zoomOut() {
  ZoomStack& zoom = picture_.Zoom();
  zoom.ZoomOut();
  // There is no click to store, so the centre comes from the stack, keeping the stored zoom in
  // step with the view.
  settings_->zoomX = zoom.CentreX();
  settings_->zoomY = zoom.CentreY();
  settings_->zoom = zoom.Factor();
  repaintPictures();
}

void ZEFAppAnimator::post(int command, int detail) {
  QMetaObject::invokeMethod(
      this, [this, command, detail] {
        // The flag is tested when the call runs, not when it is queued, so a close in between
        // still cancels it. With this window as the context object, Qt drops the call if the
        // window is destroyed first.
        if (!closed_) host_.Command(command, detail);
      },
      Qt::QueuedConnection);
}

void ZEFAppAnimator::postPictureSize() {
  // The size is fixed at queuing time: 100 x 100 frames at size 2 ask for 200 x 200, even if the
  // settings change before the call runs.
  const QSize needed = PictureSize() * settings_->size;
  QMetaObject::invokeMethod(
      this, [this, needed] {
        if (!closed_) host_.PictureSizeNeeded(needed);
      },
      Qt::QueuedConnection);
}

void ZEFAppAnimator::setStatus(const ResString& text) {
  if (statusBar_) statusBar_->SetText(text.Text());
}
