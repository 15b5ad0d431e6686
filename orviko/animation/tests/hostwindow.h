// A stand-in for the main window in the animation window's tests: it frames the animation
// window, carries the status bar, runs the playback and window commands the animation window
// gives it as the main window's command table does, and records what it is told. Below it,
// the fixture of the tests that show a series in it.
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "orviko/animation/animator.h"
#include "orviko/animation/animatorhost.h"
#include "orviko/animation/tests/animationtest.h"
#include "orviko/frames/frameseries.h"
#include "orviko/frames/tests/seriesfixture.h"
#include "orviko/widgets/textbar.h"

namespace animationtest {

class HostWindow : public QWidget, public AnimatorHost {
 public:
  struct CommandSent {
    int id{0};
    int detail{0};
    bool operator==(const CommandSent&) const = default;
  };

  explicit HostWindow(const char* startSeries = "") {
    statusBar = new ZEF_Text_Bar(this, "Texts", 0, 0, 10, 10, 16, 20, "");
    animator = new ZEFAppAnimator(this, *this, startSeries, statusBar);
    animator->move(58, 10);
    resize(700, 600);
  }

  void Command(int id, int detail) override {
    commands.push_back({id, detail});
    switch (id) {
      case 100:
        animator->StopPlayback();
        animator->FirstFrame();
        break;
      case 101:
        animator->StopPlayback();
        animator->StartPlayback(ZEFAppAnimator::kBackwards);
        break;
      case 102:
        animator->StopPlayback();
        animator->PrevFrame();
        break;
      case 103:
        animator->StopPlayback();
        break;
      case 104:
        animator->StopPlayback();
        animator->NextFrame();
        break;
      case 105:
        animator->StopPlayback();
        animator->StartPlayback(ZEFAppAnimator::kForwards);
        break;
      case 106:
        animator->StopPlayback();
        animator->LastFrame();
        break;
      case 151:
        animator->ToggleSecondWindow(false);
        break;
      case 152:
        animator->ToggleTextWindow(false);
        break;
      default:
        break;
    }
  }
  void PictureSizeNeeded(QSize size) override {
    sizes.push_back(size);
    animator->resize(size);
  }
  void FrameShown() override {
    const FrameSeries* series = animator->Series();
    shownFrames.push_back(series ? series->Current() : 0);
  }
  int RunSelectSeriesDialog(SeriesEntry& settings, int flag) override {
    selectFlags.push_back(flag);
    if (editSelection) editSelection(settings);
    return selectResult;
  }

  ZEF_Text_Bar* statusBar{nullptr};
  ZEFAppAnimator* animator{nullptr};
  std::vector<CommandSent> commands;
  std::vector<QSize> sizes;
  std::vector<int> shownFrames;
  std::vector<int> selectFlags;
  int selectResult{801};
  std::function<void(SeriesEntry&)> editSelection;
};

class HostedAnimatorTest : public AnimationTest {
 protected:
  // Shows the series once its settings and frames are on disk.
  void start() {
    host_ = std::make_unique<HostWindow>(series_.Id().c_str());
    host_->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !host_->sizes.empty(); }, 5000));
    QCoreApplication::processEvents();
  }
  ZEFAppAnimator& animator() { return *host_->animator; }

  framestest::SeriesFixture series_{workspace_};
  std::unique_ptr<HostWindow> host_;
};

}  // namespace animationtest
