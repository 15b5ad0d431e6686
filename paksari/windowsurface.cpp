/*
 * Shows a run in a window that open() creates; addListLine() and finish() use that window and so
 * must come after it, while showMessage() also works earlier, without a parent.
 */
#include "paksari/windowsurface.h"

#include <QApplication>

#include "paksari/consolesurface.h"
#include "platform/gui/messagebox.h"

namespace paksari {

WindowSurface::WindowSurface(bool echoListLines) : echoListLines_(echoListLines) {}

// The QPointer is null if the window has already deleted itself, and deleting null does nothing.
WindowSurface::~WindowSurface() { delete window_; }

void WindowSurface::showMessage(const char* text, const char* caption) {
  MessageBox(window_, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

void WindowSurface::open(const std::string& archiveName) {
  window_ = new PaksariWindow;
  window_->showModeless();
  window_->setArchiveName(archiveName);
}

void WindowSurface::addListLine(const std::string& line) {
  window_->addListLine(line);
  if (echoListLines_) WriteListLine(line);
}

void WindowSurface::finish(bool keepOpen) {
  // Must come first: a busy window refuses to close, by the user or by the call below.
  window_->setBusy(false);
  if (keepOpen)
    QApplication::exec();
  else
    window_->close();
}

}  // namespace paksari
