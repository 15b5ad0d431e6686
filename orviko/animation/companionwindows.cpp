#include "orviko/animation/companionwindows.h"

#include <QScreen>
#include <algorithm>

#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"

namespace pn = profilename;

namespace {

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

void storeTextWindowPlace(const ProfileFile& ini, const ResString& section, const TextWindow& window,
                          const QRect& main) {
  const QPoint at = window.frameGeometry().topLeft();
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
  const QRect main = mainWindow->frameGeometry();
  opened->move(besideOrInside(QPoint(main.right() + 1, main.top()), opened->width(), mainWindow));
  showLikeMainWindow(opened, mainWindow, Activation::Leave);
  second_ = opened;
  return *opened;
}

void CompanionWindows::CloseSecond(bool closing) {
  SecondDisplayWindow* window = second_;
  second_ = nullptr;
  if (!closing && window) window->close();
}

TextWindow& CompanionWindows::OpenText(const ResString& section) {
  const ProfileFile ini;
  const int x = ini.GetInt(section, pn::kSeriesTextX, 0);
  const int y = ini.GetInt(section, pn::kSeriesTextY, 0);
  const int width = ini.GetInt(section, pn::kSeriesTextWidth, 0);
  const int height = ini.GetInt(section, pn::kSeriesTextHeight, 0);
  auto* opened = new TextWindow(owner_, ResString(textnumber::kTextWindowCaption).Text(), QSize(width, height),
                                ini.GetInt(section, pn::kSeriesTextFont, TextWindow::kSwiss),
                                ini.GetInt(section, pn::kSeriesTextSize, TextWindow::kNormalSize));
  QObject::connect(opened, &TextWindow::Closing, owner_, closing_);
  const QWidget* mainWindow = owner_->window();
  const QRect main = mainWindow->frameGeometry();
  QPoint at = (width && height) ? main.topLeft() + QPoint(x, y) : QPoint(main.right() + 1, main.top());
  at = QPoint(std::max(at.x(), 0), std::max(at.y(), 0));
  opened->move(besideOrInside(at, opened->width(), mainWindow));
  showLikeMainWindow(opened, mainWindow, Activation::Take);
  text_ = opened;
  return *opened;
}

void CompanionWindows::CloseText(const ResString& section, bool closing) {
  TextWindow* window = text_;
  text_ = nullptr;
  if (!window) return;
  storeTextWindowPlace(ProfileFile(), section, *window, owner_->window()->frameGeometry());
  if (!closing) window->close();
}
