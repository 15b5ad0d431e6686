#include "platform/gui/messagebox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/gui/taskwindows.h"

namespace {

struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton order[3];  // in the order MB_DEFBUTTONn counts them
};

ButtonSet buttonSet(UINT type) {
  using B = QMessageBox;
  switch (type) {
    case MB_OKCANCEL: return {B::Ok | B::Cancel, {B::Ok, B::Cancel, B::NoButton}};
    case MB_ABORTRETRYIGNORE:
      return {B::Abort | B::Retry | B::Ignore, {B::Abort, B::Retry, B::Ignore}};
    case MB_YESNOCANCEL: return {B::Yes | B::No | B::Cancel, {B::Yes, B::No, B::Cancel}};
    case MB_YESNO: return {B::Yes | B::No, {B::Yes, B::No, B::NoButton}};
    case MB_RETRYCANCEL: return {B::Retry | B::Cancel, {B::Retry, B::Cancel, B::NoButton}};
    default: return {B::Ok, {B::Ok, B::NoButton, B::NoButton}};
  }
}

QMessageBox::Icon icon(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int resultId(int button) {
  switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
  }
}

// A box without an owner still opens over the window it speaks for, and the window manager
// keeps it above that window; it stays modal to the whole program, as a box without an owner is.
QWidget* placedOver(QWidget* owner) { return owner ? owner : platform::ActiveTaskWindow(); }

}  // namespace

int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT flags) {
  const ButtonSet set = buttonSet(flags & MB_TYPEMASK);
  QMessageBox box(icon(flags), QString::fromStdString(caption), QString::fromStdString(text),
                  set.buttons, placedOver(owner));
  box.setTextFormat(Qt::PlainText);
  const unsigned defaultIndex = (flags & MB_DEFMASK) >> 8;
  if (defaultIndex < 3 && set.order[defaultIndex] != QMessageBox::NoButton)
    box.setDefaultButton(set.order[defaultIndex]);
  const UINT mode = flags & MB_MODEMASK;
  // An owned application-modal box blocks only its owner's window, as on Windows; everything
  // else blocks the whole program, and a system-modal box also stays above other windows.
  if (mode == MB_APPLMODAL && owner) {
    box.setWindowModality(Qt::WindowModal);
  } else {
    box.setWindowModality(Qt::ApplicationModal);
    if (mode == MB_SYSTEMMODAL) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  }
  return resultId(box.exec());
}

void MessageBeep(UINT) { QApplication::beep(); }
