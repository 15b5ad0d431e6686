/*
 * Disables the main window until Release or destruction, whichever comes first; the optional
 * message window's callback only sets a flag.
 */
#include "orviko/animation/waitwindow.h"

#include "orviko/model/resstring.h"
#include "orviko/widgets/messagewindow.h"

WaitWindow::WaitWindow(QWidget* mainWindow, int captionNumber, bool shown) : mainWindow_(mainWindow) {
  if (shown) {
    window_ = std::make_unique<MessageWindow>(nullptr, ResString(captionNumber).Text(), true, [this] { abort_ = true; });
    window_->show();
  }
  mainWindow_->setEnabled(false);
}

WaitWindow::~WaitWindow() { Release(); }

ZEF_Text_Bar* WaitWindow::TextBar() const { return window_ ? window_->TextBar() : nullptr; }

void WaitWindow::Release() {
  // The destructor calls this again, and must not re-enable a main window that something else has
  // disabled since.
  if (released_) return;
  released_ = true;
  mainWindow_->setEnabled(true);
}
