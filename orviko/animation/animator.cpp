#include "orviko/animation/animator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <new>

#include "orviko/animation/animatorhost.h"
#include "orviko/animation/displaymethod.h"
#include "orviko/animation/magnifiercursor.h"
#include "orviko/animation/seriesloadwindow.h"
#include "orviko/dialogs/bulletindialog.h"
#include "orviko/dialogs/seconddisplay.h"
#include "orviko/dialogs/seconddisplaypicture.h"
#include "orviko/dialogs/textwindow.h"
#include "orviko/frames/frameseries.h"
#include "orviko/frames/loopsave.h"
#include "orviko/frames/textfile.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/model/filenames.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/bordlg.h"
#include "orviko/widgets/messagewindow.h"
#include "orviko/widgets/textbar.h"
#include "platform/core/messages.h"
#include "platform/core/textcodec.h"
#include "platform/gui/bwcclook.h"

namespace {

constexpr const char* kModule = "ANIMWND";

// The detail of a command the animation window gives itself rather than the user.
constexpr int kFromAnimator = 1;

constexpr int kReloadCheckMs = 5000;

// A display that does not tell its refresh rate is taken to show this many frames a second.
constexpr double kAssumedRefreshRate = 60;

// Beside the main window, moved left where it would reach past the screen's right edge.
QPoint besideOrInside(QPoint wanted, int width, const QWidget* mainWindow) {
  const QScreen* screen = mainWindow->screen();
  const int screenWidth = screen ? screen->geometry().width() : wanted.x() + width;
  if (wanted.x() + width > screenWidth) wanted.setX(screenWidth - width);
  return wanted;
}

enum class Activation { Take, Leave };

void showLikeMainWindow(QWidget* window, const QWidget* mainWindow, Activation activation) {
  window->setAttribute(Qt::WA_ShowWithoutActivating, activation == Activation::Leave);
  if (mainWindow->isMinimized()) {
    window->showMinimized();
  } else {
    window->show();
  }
}

// The series keeps where its text window stood, relative to the main window, with its size and
// font, so that it opens there again.
void storeTextWindowPlace(const ProfileFile& ini, const ResString& section, const TextWindow& window,
                          const QRect& main) {
  using namespace profilename;
  const QPoint at = window.frameGeometry().topLeft();
  ini.PutInt(section, kSeriesTextX, at.x() - main.left());
  ini.PutInt(section, kSeriesTextY, at.y() - main.top());
  ini.PutInt(section, kSeriesTextWidth, window.width());
  ini.PutInt(section, kSeriesTextHeight, window.height());
  ini.PutInt(section, kSeriesTextSize, window.SizeChoice());
  ini.PutInt(section, kSeriesTextFont, window.FamilyChoice());
}

}  // namespace

int PlaybackStepInterval(int intervalMs, double refreshRate) {
  const double refresh = refreshRate > 0 ? refreshRate : kAssumedRefreshRate;
  return std::max(intervalMs, static_cast<int>(1000 / refresh));
}

ZEFAppAnimator::ZEFAppAnimator(QWidget* parent, AnimatorHost& host, const char* startSeries,
                               ZEF_Text_Bar* statusBar)
    : QWidget(parent),
      host_(host),
      statusBar_(statusBar),
      settings_(std::make_unique<SeriesEntry>()) {
  setObjectName(QStringLiteral("ZEFAppAnimator"));
  setGeometry(0, 0, 50, 50);
  setCursor(MagnifierCursor());
  // Painting covers every pixel itself: the picture, and light grey around it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  playbackTimer_.setSingleShot(true);
  connect(&playbackTimer_, &QTimer::timeout, this, [this] { PlaybackStep(playbackTimerId_); });
  reloadTimer_.setSingleShot(true);
  connect(&reloadTimer_, &QTimer::timeout, this, &ZEFAppAnimator::ReloadCheck);
  // The first load runs once the main window is complete and the event loop runs, as a
  // window's set-up follows its creation.
  QMetaObject::invokeMethod(
      this, [this, series = std::string(startSeries ? startSeries : "")] { SetupWindow(series); },
      Qt::QueuedConnection);
}

ZEFAppAnimator::~ZEFAppAnimator() = default;

void ZEFAppAnimator::SetupWindow(const std::string& startSeries) {
  const ResString id = startSeries.empty() ? ProfileFile().GetText(profilename::kSettings,
                                                                   profilename::kStartSeries, "")
                                           : ResString(startSeries.c_str());
  // With no series at all (a new installation) there is nothing to load: loading the empty
  // series would only report that it has no images and no colours.
  if (*id.Text() == '\0' && SeriesCount() == 0) {
    reloadTimer_.start(kReloadCheckMs);
    return;
  }
  std::unique_ptr<SeriesEntry> entry(new (std::nothrow) SeriesEntry(id.Text()));
  if (!entry) {
    ReportFailure(1, textnumber::kOutOfMemory, kModule, 1402);
    return;
  }
  LoadSeries(entry.get());
  reloadPending_ = false;
  reloadTimer_.start(kReloadCheckMs);
}

bool ZEFAppAnimator::LoadSeries(const SeriesEntry* settings) {
  reloadPending_ = false;
  if (!settings) return false;
  host_.Command(commandnumber::kLastFrame, kFromAnimator);
  if (secondWindow_) ToggleSecondWindow(false);
  if (textWindow_) ToggleTextWindow(false);
  ReadDisplayMethod();

  busy_ = true;
  picture_.KeepPicture(PresentLook());
  if (settings != settings_.get()) *settings_ = *settings;
  series_.reset();

  LogPalette palette;
  {
    SeriesLoadWindow loading(window(), statusBar_);
    series_.reset(new (std::nothrow) FrameSeries(*settings_, settings_->description.Text(), loading.Abort(), loading));
    if (series_) palette = AnimationPicture::PaletteFor(*series_);
  }

  picture_.Prepare(PictureSize(), settings_->zoom, settings_->zoomX, settings_->zoomY);
  if (!series_) ReportFailure(1, textnumber::kOutOfMemory, kModule, 474);
  picture_.DropPicture();
  picture_.SetPalette(palette);
  RealizeOwnPalette();
  busy_ = false;
  if (!series_) return false;

  if (settings_->twoWindows) Post(commandnumber::kSecondWindow, 0);
  if (settings_->textWindow) Post(commandnumber::kTextWindow, 0);
  PostPictureSize();
  if (settings_->autoStart && series_->Count() >= 2) {
    FirstFrame();
    Post(commandnumber::kPlayForwards, kFromAnimator);
  } else {
    LastFrame();
    Post(commandnumber::kLastFrame, kFromAnimator);
  }
  return true;
}

void ZEFAppAnimator::SelectSeries(int flag) {
  if (busy_) return;
  const int playing = timer_;
  if (playing) host_.Command(commandnumber::kLastFrame, kFromAnimator);
  std::unique_ptr<SeriesEntry> copy(new (std::nothrow) SeriesEntry(*settings_));
  if (!copy) {
    ReportFailure(1, textnumber::kOutOfMemory, kModule, 541);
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
  std::unique_ptr<SeriesEntry> copy(new (std::nothrow) SeriesEntry(*settings_));
  if (!copy) {
    ReportFailure(1, textnumber::kOutOfMemory, kModule, 616);
    return;
  }
  copy->Refresh();
  busy_ = true;
  DrainPendingMessages();
  busy_ = false;
  const bool allowed = MessagesAllowed();
  SetMessagesAllowed(false);
  LoadSeries(copy.get());
  SetMessagesAllowed(allowed);
}

void ZEFAppAnimator::NewFileArrived(const char* name) {
  if (!name || !*name) return;
  const auto letter = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  const ResString directory = SeriesDirectoryName(settings_->identifier.Text());
  if (*directory.Text() && letter(directory.Text()[0]) == letter(name[0]) &&
      settings_->showMode != ShowMode::Chosen) {
    reloadPending_ = true;
  }
  const bool bulletin = (letter(name[0]) == 'A' || letter(name[0]) == 'B') && IsTextFileName(name);
  if (bulletin && ProfileFile().GetInt(profilename::kSettings, profilename::kShowBulletins, 1) != 0)
    ShowBulletin(name);
}

void ZEFAppAnimator::ShowBulletin(const char* name) {
  const ResString images =
      ProfileFile().GetText(profilename::kCatalogue, profilename::kCatalogueImagesBase, "");
  const ResString path = JoinPath(images.Text(), std::string(1, name[0]), name);
  const std::string text = ReadTextFile(path.Text());
  // One window per bulletin file: the same file arriving again shows its text anew in the
  // window already open, however often it is announced.
  std::erase_if(bulletins_, [](const auto& shown) { return !shown.second || !shown.second->isVisible(); });
  QPointer<bordlg_ZEF>& shown = bulletins_[platform::FoldCase(name)];
  if (shown) {
    RefreshBulletinDialog(shown, text.c_str());
  } else {
    shown = OpenBulletinDialog(this, text.c_str());
  }
}

void ZEFAppAnimator::StartPlayback(int direction) {
  if (busy_) return;
  StopPlayback();
  previousStep_ = -1;
  lastStep_ = -2;
  if (direction != 0 && series_ && series_->Count() > 1) {
    ArmPlayback(direction);
    timer_ = direction;
  }
}

void ZEFAppAnimator::StopPlayback() {
  if (timer_ == 0 || busy_) return;
  playbackTimer_.stop();
  timer_ = 0;
}

void ZEFAppAnimator::ArmPlayback(int id) {
  playbackTimerId_ = id;
  const QScreen* shownOn = screen();
  playbackTimer_.start(PlaybackStepInterval(settings_->interval, shownOn ? shownOn->refreshRate() : 0));
}

bool ZEFAppAnimator::Ignored() const { return busy_ || !isEnabled(); }

// The timer is armed again after each frame, so slow drawing never piles up timer events. The
// end frame stays for two intervals: one step finds no further frame and shows it again, the
// next wraps around.
void ZEFAppAnimator::PlaybackStep(int id) {
  if (Ignored()) {
    // A Windows timer goes on firing while its ticks are ignored; so does this one.
    playbackTimer_.start();
    return;
  }
  if (timer_ == 0) return;
  const bool endReached = previousStep_ == lastStep_;
  previousStep_ = lastStep_;
  if (id == kForwards) {
    if (endReached) {
      FirstFrame();
      lastStep_ = 1;
    } else {
      lastStep_ = NextFrame();
    }
  } else {
    if (endReached) {
      LastFrame();
      lastStep_ = series_ ? series_->Count() : 0;
    } else {
      lastStep_ = PrevFrame();
    }
  }
  ArmPlayback(id);
}

void ZEFAppAnimator::ReloadCheck() {
  if (!Ignored() && reloadPending_) {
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
    SetStatus(ResString());
    return;
  }
  if (secondWindow_) {
    // The animation window itself keeps showing the newest frame.
    secondWindow_->Picture()->repaint();
    secondWindow_->TextBar()->SetText(series_->Caption(FrameSeries::kCurrent).Text());
  } else {
    repaint();
    SetStatus(series_->Caption(FrameSeries::kCurrent));
  }
  if (textWindow_) textWindow_->SetText(series_->Text(FrameSeries::kCurrent).Text());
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
  PostPictureSize();
  return settings_->size;
}

void ZEFAppAnimator::SetDelay(unsigned milliseconds) {
  if (milliseconds > static_cast<unsigned>(kMaxFrameInterval)) return;
  settings_->interval = static_cast<int>(milliseconds);
  if (timer_) ArmPlayback(playbackTimerId_);
}

void ZEFAppAnimator::ToggleSecondWindow(bool closed) {
  if (secondWindow_) {
    SecondDisplayWindow* closing = secondWindow_;
    secondWindow_ = nullptr;
    if (!closed) closing->close();
    settings_->twoWindows = 0;
    update();
    return;
  }
  if (closed) {
    ReportFailure(1, textnumber::kInternalError, kModule, 1460);
    return;
  }
  auto* opened =
      new SecondDisplayWindow(this, *this, ResString(textnumber::kSecondWindowCaption).Text(), PictureSize());
  connect(opened, &SecondDisplayWindow::Closing, this, &ZEFAppAnimator::ChildClosing);
  const QRect main = window()->frameGeometry();
  opened->move(besideOrInside(QPoint(main.right() + 1, main.top()), opened->width(), window()));
  showLikeMainWindow(opened, window(), Activation::Leave);
  secondWindow_ = opened;
  settings_->twoWindows = 1;
  update();
  if (series_) {
    opened->TextBar()->SetText(series_->Caption(FrameSeries::kCurrent).Text());
    SetStatus(series_->Caption(FrameSeries::kNewest));
  }
}

void ZEFAppAnimator::ToggleTextWindow(bool closed) {
  using namespace profilename;
  const ProfileFile ini;
  const ResString section = SeriesSection(settings_->identifier.Text());
  const QRect main = window()->frameGeometry();
  if (textWindow_) {
    TextWindow* closing = textWindow_;
    textWindow_ = nullptr;
    storeTextWindowPlace(ini, section, *closing, main);
    if (!closed) closing->close();
    settings_->textWindow = 0;
    return;
  }
  if (closed) {
    ReportFailure(1, textnumber::kInternalError, kModule, 1529);
    return;
  }
  const int x = ini.GetInt(section, kSeriesTextX, 0);
  const int y = ini.GetInt(section, kSeriesTextY, 0);
  const int width = ini.GetInt(section, kSeriesTextWidth, 0);
  const int height = ini.GetInt(section, kSeriesTextHeight, 0);
  auto* opened = new TextWindow(this, ResString(textnumber::kTextWindowCaption).Text(), QSize(width, height),
                                ini.GetInt(section, kSeriesTextFont, TextWindow::kSwiss),
                                ini.GetInt(section, kSeriesTextSize, TextWindow::kNormalSize));
  connect(opened, &TextWindow::Closing, this, &ZEFAppAnimator::ChildClosing);
  QPoint at =
      (width && height) ? main.topLeft() + QPoint(x, y) : QPoint(main.right() + 1, main.top());
  at = QPoint(std::max(at.x(), 0), std::max(at.y(), 0));
  opened->move(besideOrInside(at, opened->width(), window()));
  showLikeMainWindow(opened, window(), Activation::Take);
  textWindow_ = opened;
  settings_->textWindow = 1;
  if (series_) opened->SetText(series_->Text(FrameSeries::kCurrent).Text());
}

void ZEFAppAnimator::ChildClosing(QWidget* closing) {
  if (closing == textWindow_) ToggleTextWindow(true);
  if (closing == secondWindow_) ToggleSecondWindow(true);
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
  abort_ = false;
  // Without an owner: disabling the main window below must not disable its Cancel button.
  MessageWindow wait(nullptr, ResString(textnumber::kSavingLoop).Text(), true, [this] { abort_ = true; });
  wait.show();
  QWidget* mainWindow = window();
  mainWindow->setEnabled(false);
  const ZoomStack& zoom = picture_.Zoom();
  const LoopSaveResult result =
      SaveLoop(*series_, LoopView{zoom.Top(), zoom.Factor()}, settings_->interval, path, abort_,
               [&wait](int frame, int count) {
                 wait.SetText(FormatText(ResString(textnumber::kSaveLoopProgress).Text(), {frame, count}).Text());
               });
  mainWindow->setEnabled(true);
  busy_ = false;
  if (result == LoopSaveResult::Failed) {
    const ResString notice = FormatText(ResString(textnumber::kSaveLoopFailed).Text(), {path.c_str()});
    ReportText(1, notice.Text(), nullptr, 0, textnumber::kSaveLoopFailed);
  }
  return result == LoopSaveResult::Saved;
}

int ZEFAppAnimator::RealizeOwnPalette() {
  const int changed = picture_.Realize();
  if (changed > 0) RepaintPictures();
  return changed;
}

bool ZEFAppAnimator::CanClose() {
  const bool hadSecondWindow = secondWindow_;
  const bool hadTextWindow = textWindow_;
  if (hadSecondWindow) ToggleSecondWindow(false);
  if (hadTextWindow) ToggleTextWindow(false);
  if (busy_) {
    if (hadSecondWindow) ToggleSecondWindow(false);
    if (hadTextWindow) ToggleTextWindow(false);
    return false;
  }
  closed_ = true;
  reloadTimer_.stop();
  StopPlayback();
  picture_.Release();
  series_.reset();
  return true;
}

SecondDisplayWindow* ZEFAppAnimator::SecondWindow() const { return secondWindow_; }
TextWindow* ZEFAppAnimator::TextWindowShown() const { return textWindow_; }

QSize ZEFAppAnimator::PictureSize() const {
  return series_ ? series_->Size() : FrameSeries::kEmptySize;
}

bool ZEFAppAnimator::CommandChecked(int command) const {
  switch (command) {
    case commandnumber::kWindowSize:
      return settings_->size == 2;
    case commandnumber::kSecondWindow:
      return secondWindow_ != nullptr;
    case commandnumber::kTextWindow:
      return textWindow_ != nullptr;
    default:
      return false;
  }
}

void ZEFAppAnimator::DrawInto(QPainter& painter, const QWidget* target) {
  if (target == this) {
    PaintInto(painter, size(), secondWindow_ ? FrameSeries::kNewest : FrameSeries::kCurrent,
              settings_->size);
  } else {
    PaintInto(painter, target->size(), FrameSeries::kCurrent, 1);
  }
}

void ZEFAppAnimator::PaintInto(QPainter& painter, QSize client, int frame, int scale) {
  const QRect drawn = series_ ? picture_.Draw(painter, *series_, frame, scale, client) : QRect();
  const QRegion around = QRegion(QRect(QPoint(0, 0), client)).subtracted(drawn);
  for (const QRect& part : around) painter.fillRect(part, platform::kLightGray);
}

QImage ZEFAppAnimator::PresentLook() {
  if (size().isEmpty()) return {};
  QImage look(size(), QImage::Format_RGB32);
  QPainter painter(&look);
  DrawInto(painter, this);
  return look;
}

void ZEFAppAnimator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (const QImage* kept = picture_.KeptPicture()) {
    painter.fillRect(rect(), platform::kLightGray);
    painter.drawImage(0, 0, *kept);
    return;
  }
  DrawInto(painter, this);
}

void ZEFAppAnimator::RepaintPictures() {
  update();
  if (secondWindow_) secondWindow_->Picture()->update();
}

void ZEFAppAnimator::mousePressEvent(QMouseEvent* event) {
  if (busy_ || !series_) return;
  if (event->button() == Qt::LeftButton) ZoomInAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) ZoomOut();
}

// The click is taken relative to the window's corner, not to the centred picture.
void ZEFAppAnimator::ZoomInAt(QPoint windowPoint) {
  ZoomStack& zoom = picture_.Zoom();
  const int scale = zoom.Factor() * settings_->size;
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
  RepaintPictures();
}

void ZEFAppAnimator::ZoomOut() {
  ZoomStack& zoom = picture_.Zoom();
  zoom.ZoomOut();
  settings_->zoomX = zoom.CentreX();
  settings_->zoomY = zoom.CentreY();
  settings_->zoom = zoom.Factor();
  RepaintPictures();
}

void ZEFAppAnimator::Post(int command, int detail) {
  QMetaObject::invokeMethod(
      this, [this, command, detail] {
        if (!closed_) host_.Command(command, detail);
      },
      Qt::QueuedConnection);
}

void ZEFAppAnimator::PostPictureSize() {
  const QSize needed = PictureSize() * settings_->size;
  QMetaObject::invokeMethod(
      this, [this, needed] {
        if (!closed_) host_.PictureSizeNeeded(needed);
      },
      Qt::QueuedConnection);
}

void ZEFAppAnimator::SetStatus(const ResString& text) {
  if (statusBar_) statusBar_->SetText(text.Text());
}
