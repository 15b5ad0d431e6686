#include "orviko/dialogs/aboutdialog.h"

#include "orviko/widgets/bordlg.h"

namespace {

using platform::ControlKind;
using platform::CtlStyle;

// Dialog resource 11. The picture is bitmap 1299, the face of button 299.
constexpr platform::ControlTemplate kControls[] = {
    {299, ControlKind::PictureButton, "", 3, 3, 112, 62},
    {910, ControlKind::GroupBox, "", 115, 3, 99, 63},
    {-1, ControlKind::StaticText, "Versio:", 119, 5, 28, 8},
    {-1, ControlKind::StaticText, "1.2.951203", 150, 5, 58, 8},
    {-1, ControlKind::StaticText, "© 1995 Pilvikko-tiimi", 118, 16, 94, 8},
    {-1, ControlKind::StaticText, "Ohjelmointi: Pilvikko-tiimi", 118, 28, 94, 8},
    {-1, ControlKind::StaticText, "Kuvat ja ohje: Pilvikko-tiimi", 118, 40, 94, 8},
    {-1, ControlKind::StaticText, "Kiitos kaikille koekäyttäjille!", 118, 52, 94, 13},
    {300, ControlKind::HorizontalLine, "", 0, 69, 219, 1},
    {commandnumber::kOk, ControlKind::PushButton, "&Ok", 94, 73, 52, 18, CtlStyle::DefaultButton},
};
// The Ok button reaches to unit 91, so the dialog is 94 units high, not the 90 that cut the
// button's bottom edge off.
constexpr platform::DialogTemplate kTemplate{"Tietoja Pilvikkosta", 18, 31, 217, 94,
                                             platform::DlgStyle::Popup | platform::DlgStyle::Caption |
                                                 platform::DlgStyle::ModalFrame |
                                                 platform::DlgStyle::SystemMenu,
                                             kControls};

}  // namespace

int RunAboutDialog(QWidget* owner) { return bordlg_ZEF(owner, kTemplate).execute(); }
