// Driving modal dialogs from a test: a modal dialog or message box runs its own event loop, so
// the test arms an action first and then opens the dialog; the action runs on the dialog as
// soon as it is shown, inside that loop.
//
//   testsupport::WhenNextModalAppears([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
//   int result = dialog.execute();
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

inline std::vector<QPointer<QWidget>> VisibleTopLevelWindows() {
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) windows.emplace_back(widget);
  return windows;
}

// Runs `action` once on the first modal window that becomes visible after this call (windows
// already shown do not count, so nested dialogs can be driven one after another). A failure
// is recorded when none appears within `timeoutMs`.
inline void WhenNextModalAppears(std::function<void(QWidget*)> action, int timeoutMs = 5000) {
  auto* poll = new QTimer(qApp);
  auto alreadyShown = VisibleTopLevelWindows();
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(poll, &QTimer::timeout, poll,
                   [poll, clock, timeoutMs, alreadyShown = std::move(alreadyShown),
                    action = std::move(action)] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible() || !widget->isModal()) continue;
      bool known = false;
      for (const auto& shown : alreadyShown) known = known || shown == widget;
      if (known) continue;
      poll->stop();
      poll->deleteLater();
      action(widget);
      return;
    }
    if (clock->elapsed() > timeoutMs) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window appeared within " << timeoutMs << " ms";
    }
  });
  poll->start(5);
}

// Every visible top-level window of type T.
template <class T>
std::vector<T*> VisibleWindowsOf() {
  std::vector<T*> found;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* typed = qobject_cast<T*>(widget); typed && typed->isVisible()) found.push_back(typed);
  return found;
}

}  // namespace testsupport
