/*
 * Describes a fixed dialog as two constant tables, the controls and the frame around them, and
 * hands them to TemplateDialog. No handler is added here, so the OK button is left to the base
 * class.
 */
#include "telvari/aboutdialog.h"

#include "telvari/texts.h"

namespace telvari {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::CtlStyle;

// Only the button has an id of its own; the rest use -1. Its x of 62 centres it: 62 + 48 = 110
// leaves 62 of the 172 units of width.
const ControlTemplate kControls[] = {
    {-1, ControlKind::Icon, "", 10, 10, 20, 20},
    {-1, ControlKind::StaticText, Text(TextId::ProgramName), 40, 10, 100, 10},
    {-1, ControlKind::StaticText, Text(TextId::AboutDescription), 40, 22, 120, 10},
    {-1, ControlKind::StaticText, Text(TextId::Version), 40, 34, 100, 10},
    {IDOK, ControlKind::PushButton, Text(TextId::ButtonOk), 62, 52, 48, 14, CtlStyle::DefaultButton},
};

const platform::DialogTemplate kAboutDialog{Text(TextId::AboutCaption), 30, 30, 172, 74,
                                            platform::DlgStyle::Popup | platform::DlgStyle::Caption |
                                                platform::DlgStyle::ModalFrame | platform::DlgStyle::SystemMenu,
                                            kControls};

}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : TemplateDialog(owner, kAboutDialog) {}

}  // namespace telvari
