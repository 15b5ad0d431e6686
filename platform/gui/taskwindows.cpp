#include "taskwindows.h"

#include <QApplication>
#include <QWidget>

namespace platform {

namespace {
constexpr const char* kOutsideTaskProperty = "pilvikkoOutsideTask";
}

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

void MarkOutsideTask(QWidget* window) { window->setProperty(kOutsideTaskProperty, true); }

}  // namespace platform
