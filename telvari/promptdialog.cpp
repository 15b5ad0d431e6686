/*
 * Shows a prompt line, an edit field and two buttons laid out by the static tables. The
 * constructor only stores the texts; setupWindow moves them into the controls, and command copies
 * the field back into value_ when OK arrives. The caller reads the result through value()
 * afterwards, and Cancel leaves there the value the dialog began with.
 */
#include "telvari/promptdialog.h"

#include <QLineEdit>

#include "telvari/texts.h"

namespace telvari {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::CtlStyle;

const ControlTemplate kControls[] = {
    {kPromptText, ControlKind::StaticText, "", 8, 8, 184, 20, CtlStyle::NoPrefix},
    {kPromptValue, ControlKind::Edit, "", 8, 32, 184, 12},
    {IDOK, ControlKind::PushButton, Text(TextId::ButtonOk), 48, 52, 48, 14, CtlStyle::DefaultButton},
    {IDCANCEL, ControlKind::PushButton, Text(TextId::ButtonCancel), 104, 52, 48, 14},
};

const platform::DialogTemplate kPromptDialog{Text(TextId::MacroDialogCaption), 40, 40, 200, 74,
                                             platform::DlgStyle::Popup | platform::DlgStyle::Caption |
                                                 platform::DlgStyle::ModalFrame | platform::DlgStyle::SystemMenu,
                                             kControls};

}  // namespace

PromptDialog::PromptDialog(QWidget* owner, const std::string& text, const std::string& value, bool masked)
    : TemplateDialog(owner, kPromptDialog), text_(text), value_(value), masked_(masked) {}

void PromptDialog::setupWindow() {
  SetDlgItemText(kPromptText, text_);
  SetDlgItemText(kPromptValue, value_);
  LimitDlgItemText(kPromptValue, kMaxPromptCharacters);
  if (masked_) lineEdit(kPromptValue)->setEchoMode(QLineEdit::Password);
  SetDlgItemFocus(kPromptValue);
}

void PromptDialog::command(int id, int notify) {
  // Read before the base class handles the command, so value_ already holds the input when OK is
  // processed.
  if (id == IDOK) value_ = GetDlgItemText(kPromptValue);
  TemplateDialog::command(id, notify);
}

}  // namespace telvari
