#include "orviko/app/mainwindow.h"

#include <algorithm>
#include <string_view>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include "orviko/animation/animator.h"
#include "orviko/dialogs/aboutdialog.h"
#include "orviko/dialogs/animationfiledialog.h"
#include "orviko/dialogs/fetchdialog.h"
#include "orviko/dialogs/productcataloguedialog.h"
#include "orviko/dialogs/selectseriesdialog.h"
#include "orviko/dialogs/settingsdialog.h"
#include "orviko/dialogs/speeddialog.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/resstring.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/textnumbers.h"
#include "orviko/resources/accelerators700.h"
#include "orviko/resources/buttontips.h"
#include "orviko/resources/menu300.h"
#include "orviko/widgets/arrivalnotice.h"
#include "orviko/widgets/buttonbar.h"
#include "orviko/widgets/drawframe.h"
#include "orviko/widgets/modaldialog.h"
#include "orviko/widgets/textbar.h"
#include "platform/gui/menutemplate.h"
#include "platform/gui/rendezvous.h"
#include "platform/gui/windowplacement.h"
#include "platform/gui/winhelp.h"

namespace mc = commandnumber;
namespace pn = profilename;

namespace {

constexpr int kTickMs = 1000;

// Texts.
constexpr int kOptionsCaptions[] = {10020, 10021};  // "2x", "<=>"; the other two stay empty
constexpr int kHelpMainWindowContext = 110;

// The macro presentation's defaults.
constexpr int kFirstMacroDelay = 60;
constexpr int kMacroItemTime = 10;

// The bars, as the window builds them.
constexpr int kOptionsButtons = 4;
constexpr int kActionsButtons = 7;
constexpr int kActionsBarWidth = 328;  // 7 buttons of 40 with gaps of 6

// The layout: the animation window's place, and the least client area.
constexpr QPoint kAnimationOrigin{58, 10};
constexpr int kMinClientWidth = 340;
constexpr int kMinClientHeight = 231;
constexpr int kExtraWidth = 68;
constexpr int kExtraHeight = 89;
// The animation window's frame: 4 pixels on every side.
constexpr int kPictureFrame = 4;

}  // namespace

// The Windows client area of the main window: below the menu bar, holding the bars and the
// animation window and drawing the two 3-D frames.
class ZEFAppMain::ClientPane : public QWidget {
 public:
  explicit ClientPane(QWidget* parent) : QWidget(parent) {}

  void setPictureSize(QSize size) {
    picture_ = size;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The client rectangle less one pixel on the right and bottom, whose right and bottom are
    // its last column and row.
    DrawFrame3D(painter, QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), true, 2);
    const QPoint topLeft = kAnimationOrigin - QPoint(kPictureFrame, kPictureFrame);
    const QPoint bottomRight = kAnimationOrigin + QPoint(picture_.width(), picture_.height()) +
                               QPoint(kPictureFrame - 1, kPictureFrame - 1);
    DrawFrame3D(painter, QRect(topLeft, bottomRight), false, 2);
  }

 private:
  QSize picture_;
};

// How a command behaves in the modes: the playback commands are ignored in the macro
// presentation (and select their Actions button otherwise), and the dialogs that would change
// what the presentation shows are grayed there.
enum class CommandKind { Plain, Playback, GrayedInMacro };

struct ZEFAppMain::CommandEntry {
  int id{0};
  CommandKind kind{CommandKind::Plain};
  void (*run)(ZEFAppMain& window){nullptr};
};

const ZEFAppMain::CommandEntry ZEFAppMain::kCommands[] = {
    {mc::kFirstFrame, CommandKind::Playback, [](ZEFAppMain& w) {
       w.animator_->StopPlayback();
       w.animator_->FirstFrame();
     }},
    {mc::kPlayBackwards, CommandKind::Playback, [](ZEFAppMain& w) {
       w.animator_->StopPlayback();
       w.animator_->StartPlayback(ZEFAppAnimator::kBackwards);
     }},
    {mc::kPreviousFrame, CommandKind::Playback, [](ZEFAppMain& w) {
       w.animator_->StopPlayback();
       w.animator_->PrevFrame();
     }},
    {mc::kStop, CommandKind::Playback, [](ZEFAppMain& w) { w.animator_->StopPlayback(); }},
    {mc::kNextFrame, CommandKind::Playback, [](ZEFAppMain& w) {
       w.animator_->StopPlayback();
       w.animator_->NextFrame();
     }},
    {mc::kPlayForwards, CommandKind::Playback, [](ZEFAppMain& w) {
       w.animator_->StopPlayback();
       w.animator_->StartPlayback(ZEFAppAnimator::kForwards);
     }},
    {mc::kLastFrame, CommandKind::Playback, [](ZEFAppMain& w) {
       w.animator_->StopPlayback();
       w.animator_->LastFrame();
     }},
    {mc::kWindowSize, CommandKind::Plain, [](ZEFAppMain& w) { w.showOtherSizeCaption(w.animator_->SetWindowSize(-1)); }},
    {mc::kSecondWindow, CommandKind::Plain, [](ZEFAppMain& w) { w.animator_->ToggleSecondWindow(false); }},
    {mc::kTextWindow, CommandKind::Plain, [](ZEFAppMain& w) { w.animator_->ToggleTextWindow(false); }},
    {mc::kSpeed, CommandKind::Plain, [](ZEFAppMain& w) {
       int interval = w.animator_->Settings().interval;
       SpeedDialog(&w, interval).Run();
       w.animator_->SetDelay(static_cast<unsigned>(interval));
     }},
    {mc::kCopyPicture, CommandKind::Plain, [](ZEFAppMain& w) { w.animator_->CopyToClipboard(); }},
    {mc::kExit, CommandKind::Plain, [](ZEFAppMain& w) { w.close(); }},
    {mc::kSelectSeries, CommandKind::GrayedInMacro, [](ZEFAppMain& w) {
       w.animator_->SelectSeries(w.mode_.flags.InteractiveFirst);
     }},
    {mc::kProductCatalogue, CommandKind::GrayedInMacro, [](ZEFAppMain& w) {
       ProductCatalogueDialog(&w, w.mode_.flags).Run();
     }},
    {mc::kProgramSettings, CommandKind::GrayedInMacro, [](ZEFAppMain& w) {
       SettingsDialog(&w, w.mode_.flags).Run();
       w.readFetchInterval();
     }},
    {mc::kSaveAnimation, CommandKind::GrayedInMacro, [](ZEFAppMain& w) { w.saveAnimation(); }},
    {mc::kHelpContents, CommandKind::Plain, [](ZEFAppMain& w) {
       WinHelp(&w, ResString(textnumber::kHelpFile).Text(), HELP_INDEX, 0);
     }},
    {mc::kHelpMainWindow, CommandKind::Plain, [](ZEFAppMain& w) {
       WinHelp(&w, ResString(textnumber::kHelpFile).Text(), HELP_CONTEXT, kHelpMainWindowContext);
     }},
    {mc::kHelp, CommandKind::Plain, [](ZEFAppMain& w) {
       WinHelp(&w, ResString(textnumber::kHelpFile).Text(), HELP_CONTEXT, kHelpMainWindowContext);
     }},
    {mc::kAbout, CommandKind::Plain, [](ZEFAppMain& w) { RunAboutDialog(&w); }},
    // Grayed unless the mode allows it, and then not delivered from the keyboard either.
    {mc::kFetchNow, CommandKind::Plain, [](ZEFAppMain& w) {
       if (w.mode_.flags.FetchOnRequest) w.fetch_.FetchNow();
     }},
};

ZEFAppMain::ZEFAppMain(QWidget* parent, const char* title, const char* startSeries,
                       const StartPosition* startPos, bool firstInstance)
    : ZEF_BWCC_Window(parent, title), fetch_(*this) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  rendezvous_ = new platform::Rendezvous(kMainWindowClass, this);
  connect(rendezvous_, &platform::Rendezvous::noticeReceived, this, &ZEFAppMain::noticeReceived);
  firstInstance_ = firstInstance && rendezvous_->isFirstInstance();

  client_ = new ClientPane(this);
  buildMenu();
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  frame->setMenuBar(menuBar_);
  frame->addWidget(client_);
  // No sizing border: the window is as large as its menu and client area ask.
  frame->setSizeConstraint(QLayout::SetFixedSize);

  buildButtonBars();
  textBar_ = new ZEF_Text_Bar(client_, "Texts", 0, 0, 10, 10, ZEF_Text_Bar::kRoman, 20, "");
  animator_ = new ZEFAppAnimator(client_, *this, startSeries ? startSeries : "", textBar_);
  installAccelerators();

  mode_ = ReadPresentationMode(firstInstance_);
  // Until the animation window knows its series, the window is laid out for the picture it
  // has without one.
  layOut(animator_->PictureSize());
  // The start position is the client area's; the frame around it stays on the screen.
  if (startPos) platform::PlaceWindow(this, QPoint(startPos->x, startPos->y));
  setupWindow();
}

ZEFAppMain::~ZEFAppMain() = default;

QWidget* ZEFAppMain::ClientArea() const { return client_; }

QString ZEFAppMain::RendezvousProblem() const { return rendezvous_->problem(); }

void ZEFAppMain::buildMenu() {
  menuBar_ = platform::BuildMenuBar(this, resources::kMenu300, [this](int id) { Command(id, 0); });
  // Check marks and the save item follow the animation window's state; they are read when a
  // menu opens.
  for (QMenu* menu : menuBar_->findChildren<QMenu*>()) {
    connect(menu, &QMenu::aboutToShow, this, &ZEFAppMain::refreshCheckMarks);
    connect(menu, &QMenu::aboutToShow, this, &ZEFAppMain::refreshSaveItem);
  }
}

// The two button bars: Options down the left of the picture, Actions (playback) below it. A
// button issues its command through Command, as its menu item or key does.
void ZEFAppMain::buildButtonBars() {
  auto command = [this](int id) { Command(id, 0); };
  const ResString optionsTexts[kOptionsButtons] = {ResString(kOptionsCaptions[0]), ResString(kOptionsCaptions[1]),
                                                   ResString(), ResString()};
  const char* optionsCaptions[kOptionsButtons];
  for (int i = 0; i < kOptionsButtons; ++i) optionsCaptions[i] = optionsTexts[i].Text();
  optionsBar_ = new ButtonBar(client_, "Options", ButtonBar::kVertical, mc::kWindowSize, optionsCaptions, 30, 30, 6,
                              0, command);
  ResString actionsTexts[kActionsButtons];
  const char* actionsCaptions[kActionsButtons];
  for (int i = 0; i < kActionsButtons; ++i) {
    actionsTexts[i] = ResString(textnumber::kFirstActionsCaption + i);
    actionsCaptions[i] = actionsTexts[i].Text();
  }
  actionsBar_ = new ButtonBar(client_, "Actions", 1, mc::kFirstFrame, actionsCaptions, 40, 20, 6, mc::kStop, command);
  for (int id = mc::kWindowSize; id < mc::kWindowSize + kOptionsButtons; ++id)
    optionsBar_->SetButtonToolTip(id, platform::MenuItemToolTip(resources::kMenu300, id));
  for (const resources::ButtonToolTip& tip : resources::kActionsToolTips)
    actionsBar_->SetButtonToolTip(tip.id, QString::fromUtf8(tip.text));
}

// The message loop translated every key of the program against the main window's table: the
// keys work in the windows this one owns (the text and second windows) too, but not in
// dialogs, which take their keys themselves.
void ZEFAppMain::installAccelerators() {
  platform::InstallAccelerators(this, resources::kAccelerators700, [this](int id) { Command(id, 0); }, menuBar_);
  const QList<QShortcut*> keys = findChildren<QShortcut*>(Qt::FindDirectChildrenOnly);
  for (QShortcut* key : keys) key->setContext(Qt::ApplicationShortcut);
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this, keys] {
    QWidget* active = QApplication::activeWindow();
    bool owned = false;
    for (QWidget* window = active; window && !owned; window = window->parentWidget()) owned = window == this;
    const bool translated = owned && !qobject_cast<QDialog*>(active);
    for (QShortcut* key : keys) key->setEnabled(translated);
  });
}

void ZEFAppMain::setupWindow() {
  fetchTimer_.setSingleShot(true);
  macroTimer_.setSingleShot(true);
  connect(&fetchTimer_, &QTimer::timeout, this, [this] { Timer(kFetchTimer); });
  connect(&macroTimer_, &QTimer::timeout, this, [this] { Timer(macroItem_); });
  fetchResultTimer_.setSingleShot(true);
  connect(&fetchResultTimer_, &QTimer::timeout, textBar_, &ZEF_Text_Bar::ClearNotice);

  const ProfileFile ini;
  if (mode_.flags.Macro) {
    macroDuration_ = macroCountdown_ = ini.GetInt(pn::kMacro, ResString(pn::kMacroTimePrefix).AppendNumber(0),
                                                  kFirstMacroDelay);
    macroItem_ = 1;
    arm(macroTimer_);
  }
  // Unattended, nobody would answer a notice.
  SetMessagesAllowed(!mode_.flags.Macro);
  if (mode_.autoFetch) {
    fetch_.Initialise(mode_.autoFetch, mode_.canFetch);
    readFetchInterval();
    arm(fetchTimer_);
  }

  platform::EnableMenuItem(menuBar_, mc::kFetchNow, mode_.flags.FetchOnRequest);
  for (const CommandEntry& entry : kCommands)
    if (entry.kind == CommandKind::GrayedInMacro) platform::EnableMenuItem(menuBar_, entry.id, mode_.flags.NotMacro);
}

void ZEFAppMain::Command(int id, int) {
  const auto entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [id](const CommandEntry& e) { return e.id == id; });
  if (entry == std::end(kCommands)) return;
  if (mode_.flags.Macro && entry->kind != CommandKind::Plain) return;
  // Dialogs and long operations dispatch messages, so a command may run inside another one;
  // the flag stays set until the outermost one ends.
  const bool wasBusy = busy_;
  busy_ = true;
  entry->run(*this);
  if (entry->kind == CommandKind::Playback) actionsBar_->SelectButton(id);
  busy_ = wasBusy;
}

void ZEFAppMain::arm(QTimer& timer) { timer.start(kTickMs); }

// Each tick starts its timer again, so that ticks missed while a dialog or a load held the
// program up never pile up.
void ZEFAppMain::Timer(int id) {
  if (id == kFetchTimer) {
    fetchTick();
    arm(fetchTimer_);
  } else {
    macroItem_ = id;
    macroTick();
    arm(macroTimer_);
  }
}

// The cycle counts its interval itself. While the user answers a dialog of this window (the
// dialogs are window-modal, which leaves the window enabled) no fetch starts and nothing is
// filed.
void ZEFAppMain::fetchTick() {
  if (!mode_.autoFetch || !isVisible() || !isEnabled() || ModalDialogOpen(this)) return;
  fetch_.Tick(busy_);
}

// After the settings dialog: [Tietoliikenne] Hakuväli as it left it is the fetch cycle's new
// interval.
void ZEFAppMain::readFetchInterval() {
  fetch_.SetInterval(ProfileFile().GetInt(pn::kTransfer, pn::kTransferInterval, 0));
}

void ZEFAppMain::macroTick() {
  --macroCountdown_;
  // A dialog modal to this window leaves it enabled in Qt's sense, but not in the user's.
  if (macroCountdown_ <= 0 && isVisible() && isEnabled() && !ModalDialogOpen(this)) {
    macroItem_ = macroStep(macroItem_);
  } else if (macroCountdown_ < 0) {
    // A presentation held up (by a load or a dialog) resumes at the first tick after it.
    macroCountdown_ = 0;
  }
}

int ZEFAppMain::macroStep(int item) {
  const ProfileFile ini;
  const ResString id = ini.GetText(pn::kMacro, ResString(pn::kMacroSeriesPrefix).AppendNumber(item), "");
  // The first empty item ends the list: it starts again one tick later.
  if (*id.Text() == '\0') return 1;
  if (animator_->IsBusy()) return item;
  const SeriesEntry entry(id.Text());
  // A series without images is passed over silently; the next item follows at the next tick.
  if (entry.frames.count == 0) return item + 1;
  macroDuration_ = macroCountdown_ =
      ini.GetInt(pn::kMacro, ResString(pn::kMacroTimePrefix).AppendNumber(item), kMacroItemTime);
  const bool wasBusy = busy_;
  busy_ = true;
  animator_->LoadSeries(&entry);
  animator_->StartPlayback(ZEFAppAnimator::kForwards);
  busy_ = wasBusy;
  return item + 1;
}

void ZEFAppMain::PictureSizeNeeded(QSize size) { layOut(size); }

void ZEFAppMain::layOut(QSize picture) {
  const int width = std::max(picture.width() + kExtraWidth, kMinClientWidth);
  const int height = std::max(picture.height() + kExtraHeight, kMinClientHeight);
  // The layout keeps the outer window to the client area plus the menu bar, however many
  // lines the menu bar needs at this width; a minimised window takes the size when restored.
  client_->setFixedSize(width, height);
  animator_->setGeometry(QRect(kAnimationOrigin, picture));
  optionsBar_->move(6, 6);
  actionsBar_->move(std::max((width - kActionsBarWidth) / 2, 6), height - 38);
  textBar_->setGeometry(6, height - 69, width - 12, 25);
  client_->setPictureSize(picture);
  showOtherSizeCaption(animator_->Settings().size);
  update();
}

// The Options button offers the size the window does not have: "2x" at size 1, "1x" at 2; its
// tooltip says the same.
void ZEFAppMain::showOtherSizeCaption(int size) {
  const ResString offered = ResString().AppendNumber(size == 1 ? 2 : 1).AppendChar('x');
  optionsBar_->SetButtonText(mc::kWindowSize, offered.Text());
  optionsBar_->SetButtonToolTip(mc::kWindowSize, platform::MenuItemToolTip(resources::kMenu300, mc::kWindowSize) +
                                                     QStringLiteral(": ") + QString::fromUtf8(offered.Text()));
}

void ZEFAppMain::refreshCheckMarks() {
  for (int id : {mc::kWindowSize, mc::kSecondWindow, mc::kTextWindow})
    platform::CheckMenuItem(menuBar_, id, animator_->CommandChecked(id));
}

// Saving needs frames, and is none of the macro presentation's business.
void ZEFAppMain::refreshSaveItem() {
  platform::EnableMenuItem(menuBar_, mc::kSaveAnimation, mode_.flags.NotMacro && animator_->CanSaveAnimation());
}

void ZEFAppMain::saveAnimation() {
  if (!animator_->CanSaveAnimation()) return;
  const std::string path = AskAnimationFile(this, animator_->Settings().identifier.Text());
  if (!path.empty()) animator_->SaveAnimation(path);
}

void ZEFAppMain::FrameShown() {}

void ZEFAppMain::FileArrived(const char* name) { animator_->NewFileArrived(name); }

void ZEFAppMain::noticeReceived(const platform::Notice& notice) {
  if (notice.message != kFileArrivedNotice) return;
  // The notice names a file of the download, never a path: anything else is not passed on.
  const std::string_view name(notice.text.constData(), static_cast<std::size_t>(notice.text.size()));
  if (name.empty() || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return;
  FileArrived(std::string(name).c_str());
}

int ZEFAppMain::RunSelectSeriesDialog(SeriesEntry& settings, int flag) {
  return SelectSeriesDialog(this, settings, flag != 0).Run();
}

bool ZEFAppMain::ChooseProducts(ResString& letters) { return FetchDialog(this, letters).Run() == commandnumber::kOk; }

void ZEFAppMain::RememberActiveWindow() { activeBeforeFetch_ = QApplication::activeWindow(); }

void ZEFAppMain::ReactivateWindow() {
  if (activeBeforeFetch_) activeBeforeFetch_->activateWindow();
  activeBeforeFetch_ = nullptr;
}

void ZEFAppMain::AnnounceArrival(const char* fileName) { NotifyFileArrived(fileName); }

void ZEFAppMain::ShowFetchStatus(const char* text, bool running) {
  if (mode_.flags.Macro) return;
  textBar_->ShowNotice(text);
  if (running) {
    fetchResultTimer_.stop();
  } else {
    fetchResultTimer_.start(kFetchResultMs);
  }
}

void ZEFAppMain::closeEvent(QCloseEvent* event) {
  if (!animator_->CanClose()) {
    event->ignore();
    return;
  }
  WinHelp(this, ResString(textnumber::kHelpFile).Text(), HELP_QUIT, 0);
  event->accept();
}

// A window grown for a larger picture is moved back where its frame would leave the screen.
void ZEFAppMain::resizeEvent(QResizeEvent* event) {
  ZEF_BWCC_Window::resizeEvent(event);
  platform::KeepFrameOnScreen(this);
}

// The palette relays: the animation window's colours are made current again when the program
// becomes active and when the window is restored from an icon.
void ZEFAppMain::changeEvent(QEvent* event) {
  ZEF_BWCC_Window::changeEvent(event);
  if (!animator_) return;  // still being built
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    animator_->RealizeOwnPalette();
  } else if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized) &&
             (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)) {
    animator_->RealizeOwnPalette();
  }
}
