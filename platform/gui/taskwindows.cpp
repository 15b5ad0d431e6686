/*
 * Keeps the program's own notion of which top-level windows count as its task, which one is in
 * front and which are disabled. Disabling leaves Qt's enabled flag alone: EnableTaskWindow edits
 * one shared list, and an event filter on the application object consults that list for input
 * events. Membership in the task is a dynamic property on the widget, read afresh at each
 * enumeration, so a window marked late is left out from the next call on.
 */
#include "platform/gui/taskwindows.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

constexpr const char* kOutsideTaskProperty = "pilvikkoOutsideTask";

bool isInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::Drop: return true;
    default: return false;
  }
}

// Swallows the input of disabled windows before any widget of theirs sees it.
class InputBlocker : public QObject {
 public:
  std::vector<QPointer<QWidget>> disabled;

  // `window` must not be null: an entry whose window has been destroyed reads as null and would
  // match it.
  bool isDisabled(const QWidget* window) const {
    return std::any_of(disabled.begin(), disabled.end(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!isInputEvent(event->type())) return false;
    if (!receiverIsDisabled(receiver)) return false;
    if (event->type() == QEvent::MouseButtonPress) QApplication::beep();
    // An accepted override keeps the key from reaching shortcuts and accelerators.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    // Returning true only stops delivery; a close event starts out accepted, so without this the
    // window would still close.
    if (event->type() == QEvent::Close) event->ignore();
    return true;
  }

 private:
  bool receiverIsDisabled(QObject* receiver) const {
    // window() leads from a control to its top-level window, so one entry covers all controls
    // inside, while a child dialog is its own window and stays usable.
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return isDisabled(widget->window());
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
      return std::any_of(disabled.begin(), disabled.end(), [window](const QPointer<QWidget>& w) {
        return w && w->windowHandle() == window;
      });
    }
    return false;
  }
};

InputBlocker& blocker() {
  // Made on first use, which must come after the QApplication exists, since the filter is
  // installed on it.
  static InputBlocker* instance = [] {
    auto* created = new InputBlocker;
    created->setParent(qApp);
    qApp->installEventFilter(created);
    return created;
  }();
  return *instance;
}

bool isShownTaskWindow(const QWidget* window) {
  if (!window || !window->isVisible()) return false;
  const std::vector<QWidget*> windows = TaskWindows();
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

bool isOwnedByNone(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  // The transient parent is checked too, because SetTransientOwner sets an owner that
  // parentWidget() does not show.
  return !window->parentWidget() && !(handle && handle->transientParent());
}

}  // namespace

std::vector<QWidget*> TaskWindows() {
  std::vector<QWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
    if (widget->property(kOutsideTaskProperty).toBool()) continue;
    windows.push_back(widget);
  }
  return windows;
}

QWidget* ActiveTaskWindow() {
  if (QWidget* modal = QApplication::activeModalWidget(); isShownTaskWindow(modal)) return modal;
  if (QWidget* active = QApplication::activeWindow(); isShownTaskWindow(active)) return active;
  for (QWidget* window : TaskWindows())
    if (window->isVisible() && window->windowType() == Qt::Window && isOwnedByNone(window)) return window;
  return nullptr;
}

void SetTransientOwner(QWidget* window, QWidget* owner) {
  if (!window || !owner || window == owner->window()) return;
  // winId() forces the native window into being; windowHandle() may be null before that.
  window->winId();
  owner->window()->winId();
  window->windowHandle()->setTransientParent(owner->window()->windowHandle());
}

void MarkOutsideTask(QWidget* window) { window->setProperty(kOutsideTaskProperty, true); }

void EnableTaskWindow(QWidget* window, bool enable) {
  if (!window) return;
  auto& disabled = blocker().disabled;
  // The old entry goes even when disabling, so calls do not nest: disabled twice, a window is
  // enabled again by one call. Entries of destroyed windows are cleared along the way.
  disabled.erase(std::remove_if(disabled.begin(), disabled.end(),
                                [window](const QPointer<QWidget>& w) { return !w || w == window; }),
                 disabled.end());
  if (!enable) disabled.emplace_back(window);
}

bool IsTaskWindowEnabled(const QWidget* window) {
  return window && window->isEnabled() && !blocker().isDisabled(window);
}

}  // namespace platform
