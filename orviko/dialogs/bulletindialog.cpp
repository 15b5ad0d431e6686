/*
 * Shows text in a read-only pop-up without blocking the caller. ShowBulletin goes through
 * ShowTextDialog, which reuses the window held in the caller's QPointer or has OpenTextDialog
 * create one. That pointer is the only state kept between calls, so texts that should stay open
 * side by side need separate pointers.
 */
#include "orviko/dialogs/bulletindialog.h"

#include "orviko/widgets/bordlg.h"
#include "platform/gui/messagebox.h"

namespace {

using platform::ControlKind;
using platform::CtlStyle;

constexpr int kBulletinText = 571;

// Dialog resource 7: a pop-up with a caption and no system menu.
constexpr platform::ControlTemplate kControls[] = {
    {kBulletinText, ControlKind::Edit, "", 5, 5, 231, 114,
     CtlStyle::MultiLine | CtlStyle::ReadOnly | CtlStyle::HScroll | CtlStyle::VScroll |
         CtlStyle::AutoHScroll},
    {600, ControlKind::GroupBox, "", 3, 3, 237, 120},
    {572, ControlKind::HorizontalLine, "", 0, 126, 244, 1},
    {IDOK, ControlKind::PushButton, "&Ok", 105, 129, 32, 20},
};
constexpr platform::DialogTemplate kTemplate{"Pilvikko - Tiedote", 16, 17, 243, 152,
                                             platform::DlgStyle::Popup | platform::DlgStyle::Caption,
                                             kControls};

}  // namespace

bordlg_ZEF* OpenTextDialog(QWidget* owner, const char* caption, const char* text) {
  auto* dialog = new bordlg_ZEF(owner, kTemplate);
  if (caption) dialog->setWindowTitle(QString::fromUtf8(caption));
  dialog->showModeless();
  dialog->SetDlgItemText(kBulletinText, text);
  return dialog;
}

void ShowTextDialog(QPointer<bordlg_ZEF>& shown, QWidget* owner, const char* caption, const char* text) {
  // The pointer turns null once the dialog is deleted; the visibility test also covers one closed
  // but not yet deleted.
  if (!shown || !shown->isVisible()) {
    shown = OpenTextDialog(owner, caption, text);
    return;
  }
  // Only the text is replaced: `owner` and `caption` matter just when a dialog is opened.
  shown->SetDlgItemText(kBulletinText, text);
  shown->raise();
}

void ShowBulletin(QPointer<bordlg_ZEF>& shown, QWidget* owner, const char* text) {
  ShowTextDialog(shown, owner, nullptr, text);
  MessageBeep(static_cast<UINT>(-1));
}
