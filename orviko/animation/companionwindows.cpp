/*
 * Opens, places and forgets the second display and the text window, both positioned from the frame
 * of the main window above `owner_`. The QPointers hold the window now open and turn null by
 * themselves when Qt deletes it. Opening replaces the pointer without looking at the old one, so a
 * window already open has to be closed through CloseSecond or CloseText first.
 */
#include "orviko/animation/companionwindows.h"

#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "platform/gui/windowplacement.h"

namespace pn = profilename;

namespace {

enum class Activation { Take, Leave };

// The attribute has to be set before the window is shown, as Qt looks at it only then.
void showLikeMainWindow(QWidget* window, const QWidget* mainWindow, Activation activation) {
  window->setAttribute(Qt::WA_ShowWithoutActivating, activation == Activation::Leave);
  if (mainWindow->isMinimized()) {
    window->showMinimized();
  } else {
    window->show();
  }
}

// The position is stored as an offset from the main window's frame: a text window at (130, 240)
// beside a main frame at (100, 200) stores 30 and 40. The offset is negative when it lies to the
// left or above.
void storeTextWindowPlace(const ProfileFile& ini, const ResString& section, const TextWindow& window,
                          const QRect& main) {
  const QPoint at = platform::FrameRect(&window).topLeft();
  ini.PutInt(section, pn::kSeriesTextX, at.x() - main.left());
  ini.PutInt(section, pn::kSeriesTextY, at.y() - main.top());
  ini.PutInt(section, pn::kSeriesTextWidth, window.width());
  ini.PutInt(section, pn::kSeriesTextHeight, window.height());
  ini.PutInt(section, pn::kSeriesTextSize, window.SizeChoice());
  ini.PutInt(section, pn::kSeriesTextFont, window.FamilyChoice());
}

}  // namespace

CompanionWindows::CompanionWindows(QWidget* owner, PictureSource& source, std::function<void(QWidget*)> closing)
    : owner_(owner), source_(source), closing_(std::move(closing)) {}

SecondDisplayWindow& CompanionWindows::OpenSecond(QSize pictureSize) {
  auto* opened =
      new SecondDisplayWindow(owner_, source_, ResString(textnumber::kSecondWindowCaption).Text(), pictureSize);
  QObject::connect(opened, &SecondDisplayWindow::Closing, owner_, closing_);
  const QWidget* mainWindow = owner_->window();
  const QRect main = platform::FrameRect(mainWindow);
  // Beside the main window's frame; moved back where it would reach past the screen's edge.
  platform::PlaceWindowFrame(opened, QPoint(main.right() + 1, main.top()));
  showLikeMainWindow(opened, mainWindow, Activation::Leave);
  second_ = opened;
  return *opened;
}

void CompanionWindows::CloseSecond(bool closing) {
  // Forgotten before close(), so that whatever the closing sets off already finds Second() null.
  SecondDisplayWindow* window = second_;
  second_ = nullptr;
  if (!closing && window) window->close();
}

TextWindow& CompanionWindows::OpenText(const ResString& section) {
  const ProfileFile ini;
  // Keys that are missing read as 0; a width or height of 0 then means that no place is known.
  const int x = ini.GetInt(section, pn::kSeriesTextX, 0);
  const int y = ini.GetInt(section, pn::kSeriesTextY, 0);
  const int width = ini.GetInt(section, pn::kSeriesTextWidth, 0);
  const int height = ini.GetInt(section, pn::kSeriesTextHeight, 0);
  auto* opened = new TextWindow(owner_, ResString(textnumber::kTextWindowCaption).Text(), QSize(width, height),
                                ini.GetInt(section, pn::kSeriesTextFont, TextWindow::kSwiss),
                                ini.GetInt(section, pn::kSeriesTextSize, TextWindow::kNormalSize));
  QObject::connect(opened, &TextWindow::Closing, owner_, closing_);
  const QWidget* mainWindow = owner_->window();
  const QRect main = platform::FrameRect(mainWindow);
  // Where it was, relative to the main window's frame, or else beside it; on the screen either way.
  const QPoint at = (width && height) ? main.topLeft() + QPoint(x, y) : QPoint(main.right() + 1, main.top());
  platform::PlaceWindowFrame(opened, at);
  showLikeMainWindow(opened, mainWindow, Activation::Take);
  text_ = opened;
  return *opened;
}

void CompanionWindows::CloseText(const ResString& section, bool closing) {
  TextWindow* window = text_;
  text_ = nullptr;
  if (!window) return;
  // Stored while the window still exists and before close(), since its place, size and font are
  // read from the window itself.
  storeTextWindowPlace(ProfileFile(), section, *window, platform::FrameRect(owner_->window()));
  if (!closing) window->close();
}
