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

bordlg_ZEF* OpenBulletinDialog(QWidget* owner, const char* text) {
  auto* dialog = new bordlg_ZEF(owner, kTemplate);
  dialog->showModeless();
  dialog->SetDlgItemText(kBulletinText, text);
  MessageBeep(static_cast<UINT>(-1));
  return dialog;
}

void RefreshBulletinDialog(bordlg_ZEF* dialog, const char* text) {
  dialog->SetDlgItemText(kBulletinText, text);
  dialog->raise();
  MessageBeep(static_cast<UINT>(-1));
}
