/*
 * Searches the application's top-level widgets for a visible modal one that blocks the given
 * window, following parent links to decide whether a window-modal one counts.
 */
#include "orviko/widgets/modaldialog.h"

#include <QApplication>
#include <QWidget>

namespace {

bool ownedBy(const QWidget* widget, const QWidget* owner) {
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
    if (parent == owner) return true;
  return false;
}

}  // namespace

bool ModalDialogOpen(const QWidget* window) {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    // A window does not block itself, and a hidden dialog blocks nothing.
    if (widget == window || !widget->isVisible()) continue;
    switch (widget->windowModality()) {
      case Qt::ApplicationModal: return true;
      case Qt::WindowModal:
        if (ownedBy(widget, window)) return true;
        break;
      case Qt::NonModal: break;
    }
  }
  return false;
}
