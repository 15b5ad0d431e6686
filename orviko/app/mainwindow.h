// ZEFAppMain, the program's only top-level window: it frames the animation window, carries the
// Options and Actions button bars and the text bar, owns the menu and the accelerators, decides
// the presentation mode, runs the macro presentation, keeps the once-a-second fetch tick and
// relays notices of newly arrived files to the animation window.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include "orviko/animation/animatorhost.h"
#include "orviko/app/zefapp.h"
#include "orviko/fetch/fetchcycle.h"
#include "orviko/fetch/fetchhost.h"
#include "orviko/model/modeflags.h"
#include "orviko/widgets/bwccwindow.h"

class ButtonBar;
class QMenuBar;
class ZEFAppAnimator;
class ZEF_Text_Bar;

namespace platform {
class Rendezvous;
struct Notice;
}

class ZEFAppMain : public ZEF_BWCC_Window, public AnimatorHost, public FetchHost {
  Q_OBJECT

 public:
  // The timer of automatic fetching; the macro presentation's timer carries the number of its
  // next item instead.
  static constexpr int kFetchTimer = 0;

  // `firstInstance` clear: the caller knows of an earlier running copy. The window also asks
  // the rendezvous of running copies, which it joins as "ZEFAppMain".
  ZEFAppMain(QWidget* parent, const char* title, const char* startSeries, const StartPosition* startPos,
             bool firstInstance);
  ~ZEFAppMain() override;

  // WM_COMMAND: the command table. Commands not in it do nothing.
  void Command(int id, int detail) override;
  // WM_TIMER: timer 0 is the fetch tick, any other id the macro presentation's next item.
  void Timer(int id);
  // WM_USER: the animation window needs `size`; the window lays itself out around it.
  void PictureSizeNeeded(QSize size) override;
  // WM_USER + 1: nothing to do.
  void FrameShown() override;
  // WM_USER + 2: a file of `name` has arrived; the animation window decides what it means.
  void FileArrived(const char* name);

  int RunSelectSeriesDialog(SeriesEntry& settings, int flag) override;

  bool ChooseProducts(ResString& letters) override;
  void RememberActiveWindow() override;
  void ReactivateWindow() override;
  // Every running copy's main window, this one's included, is told (the notice WM_USER + 2).
  void AnnounceArrival(const char* fileName) override;
  // The caption line says "Haetaan kuvia…" while the fetch program runs, then what the fetch
  // brought for kFetchResultMs; the frame captions go on underneath and the newest comes back.
  // The macro presentation, which shows no notices, shows none of it.
  void ShowFetchStatus(const char* text, bool running) override;
  static constexpr int kFetchResultMs = 10000;

  const ModeFlags& Flags() const { return mode_.flags; }
  bool FirstInstance() const { return firstInstance_; }
  // Why the running copies' folder could not be had, when it could not: the window then runs
  // as a later copy.
  QString RendezvousProblem() const;
  bool AutoFetch() const { return mode_.autoFetch; }
  bool CanFetch() const { return mode_.canFetch; }
  bool Busy() const { return busy_; }
  bool FetchTimerRunning() const { return fetchTimer_.isActive(); }
  // Minutes between automatic fetches, as the settings dialog last left them.
  // The id of the macro timer (the next item's number), 0 when there is none.
  int MacroTimerId() const { return macroTimer_.isActive() ? macroItem_ : 0; }
  int MacroDuration() const { return macroDuration_; }
  int MacroCountdown() const { return macroCountdown_; }

  FetchCycle& Fetch() { return fetch_; }
  ZEFAppAnimator* Animator() const { return animator_; }
  ButtonBar* OptionsBar() const { return optionsBar_; }
  ButtonBar* ActionsBar() const { return actionsBar_; }
  ZEF_Text_Bar* TextBar() const { return textBar_; }
  QMenuBar* MenuBar() const { return menuBar_; }
  // The Windows client area: the part below the menu bar, where the frames are drawn.
  QWidget* ClientArea() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class ClientPane;
  struct CommandEntry;
  static const CommandEntry kCommands[];

  void buildMenu();
  void buildButtonBars();
  void installAccelerators();
  void setupWindow();
  void layOut(QSize picture);
  void showOtherSizeCaption(int size);
  void refreshCheckMarks();
  void refreshSaveItem();
  void saveAnimation();
  void arm(QTimer& timer);
  void fetchTick();
  void readFetchInterval();
  void macroTick();
  int macroStep(int item);
  void noticeReceived(const platform::Notice& notice);

  FetchCycle fetch_;
  bool firstInstance_{true};
  PresentationMode mode_;
  int macroDuration_{0};
  int macroCountdown_{0};
  int macroItem_{1};
  bool busy_{false};
  QTimer fetchTimer_;
  QTimer macroTimer_;
  QTimer fetchResultTimer_;  // ends the caption line's fetch result
  ClientPane* client_{nullptr};
  QMenuBar* menuBar_{nullptr};
  ButtonBar* optionsBar_{nullptr};
  ButtonBar* actionsBar_{nullptr};
  ZEF_Text_Bar* textBar_{nullptr};
  ZEFAppAnimator* animator_{nullptr};
  platform::Rendezvous* rendezvous_{nullptr};
  QPointer<QWidget> activeBeforeFetch_;  // the window active when the modem program started
};
