#include "platform/gui/windowplacement.h"

#include <optional>

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// What a placement asks for: the client area's or the frame's top-left corner.
struct Wanted {
  QPoint at;
  bool frame{false};
};

QMargins& lastReportedFrame() {
  static QMargins frame;
  return frame;
}

bool hasFrame(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return !(window->windowFlags() & Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::ToolTip;
}

// Qt knows a window's frame once the window system has framed the shown window.
std::optional<QMargins> reportedFrame(const QWidget* window) {
  if (!window->isVisible()) return std::nullopt;
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  if (outer == inner) return std::nullopt;
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

QRect availableAreaAt(const QWidget* window, QPoint point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The size the window will be shown at: a layout that fixes it has its say first.
QSize shownSize(QWidget* window) {
  if (QLayout* layout = window->layout(); layout && !window->isVisible()) layout->activate();
  return window->size();
}

QPoint clientPositionFor(const QWidget* window, const Wanted& wanted) {
  if (!wanted.frame) return wanted.at;
  const QMargins frame = FrameMargins(window);
  return wanted.at + QPoint(frame.left(), frame.top());
}

// A top-level window's geometry is its client area's, whatever Qt knows of its frame.
void place(QWidget* window, const Wanted& wanted) {
  const QSize size = shownSize(window);
  const QPoint client = clientPositionFor(window, wanted);
  const QRect screen = availableAreaAt(window, client);
  const QPoint position =
      screen.isEmpty() ? client : ClientPositionOnScreen(client, size, FrameMargins(window), screen);
  if (window->geometry().topLeft() != position) window->setGeometry(QRect(position, size));
}

// Places a window again, with its own frame, when it is first on the screen: the window
// manager has framed it by then. Until then its placement stood on another window's frame.
class PlacementWhenShown : public QObject {
 public:
  PlacementWhenShown(QWidget* window, const Wanted& wanted) : QObject(window), window_(window), wanted_(wanted) {
    window->installEventFilter(this);
  }

  void setWanted(const Wanted& wanted) { wanted_ = wanted; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QWindow* handle = window_->windowHandle();
    if (watched == window_ && event->type() == QEvent::Show && handle) {
      handle->installEventFilter(this);
    } else if (handle && watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
      handle->removeEventFilter(this);
      window_->removeEventFilter(this);
      // Moved once the exposure has been handled, not in the middle of it.
      QMetaObject::invokeMethod(
          window_, [window = window_, wanted = wanted_] { place(window, wanted); }, Qt::QueuedConnection);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* window_;
  Wanted wanted_;
};

void placeAndFollow(QWidget* window, const Wanted& wanted) {
  place(window, wanted);
  if (window->isVisible() || !hasFrame(window)) return;
  for (QObject* child : window->children()) {
    if (auto* pending = dynamic_cast<PlacementWhenShown*>(child)) {
      pending->setWanted(wanted);
      return;
    }
  }
  new PlacementWhenShown(window, wanted);
}

}  // namespace

QPoint ClientPositionOnScreen(QPoint wanted, QSize size, QMargins frame, const QRect& screen) {
  QRect outer = QRect(wanted, size).marginsAdded(frame);
  if (outer.right() > screen.right()) outer.moveRight(screen.right());
  if (outer.bottom() > screen.bottom()) outer.moveBottom(screen.bottom());
  if (outer.left() < screen.left()) outer.moveLeft(screen.left());
  if (outer.top() < screen.top()) outer.moveTop(screen.top());
  return outer.topLeft() + QPoint(frame.left(), frame.top());
}

QMargins FrameMargins(const QWidget* window) {
  if (!hasFrame(window)) return {};
  if (const std::optional<QMargins> own = reportedFrame(window)) {
    lastReportedFrame() = *own;
    return *own;
  }
  return lastReportedFrame();
}

QRect FrameRect(const QWidget* window) { return window->geometry().marginsAdded(FrameMargins(window)); }

void PlaceWindow(QWidget* window, QPoint clientPosition) { placeAndFollow(window, {clientPosition, false}); }

void PlaceWindowFrame(QWidget* window, QPoint frameTopLeft) { placeAndFollow(window, {frameTopLeft, true}); }

void KeepFrameOnScreen(QWidget* window) {
  if (window->isVisible()) place(window, {window->geometry().topLeft(), false});
}

}  // namespace platform
