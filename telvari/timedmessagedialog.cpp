/*
 * Shows a message that closes itself. The constructor prepares a one-shot timer, and setupWindow()
 * fills in the text and starts it. When the time is up, the dialog receives an OK click as if from
 * its button.
 */
#include "telvari/timedmessagedialog.h"

#include "telvari/texts.h"

namespace telvari {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::CtlStyle;

const ControlTemplate kControls[] = {
    {kTimedMessageText, ControlKind::StaticText, "", 8, 8, 184, 28, CtlStyle::NoPrefix},
    {IDOK, ControlKind::PushButton, Text(TextId::ButtonOk), 76, 42, 48, 14, CtlStyle::DefaultButton},
};

const platform::DialogTemplate kTimedMessageDialog{
    Text(TextId::MacroDialogCaption), 40, 40, 200, 64,
    platform::DlgStyle::Popup | platform::DlgStyle::Caption | platform::DlgStyle::ModalFrame |
        platform::DlgStyle::SystemMenu,
    kControls};

}  // namespace

TimedMessageDialog::TimedMessageDialog(QWidget* owner, const std::string& text, int milliseconds)
    : TemplateDialog(owner, kTimedMessageDialog), text_(text) {
  timer_.setSingleShot(true);
  timer_.setInterval(milliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] { command(IDOK, platform::BN_CLICKED); });
}

void TimedMessageDialog::setupWindow() {
  SetDlgItemText(kTimedMessageText, text_);
  // Started here and not in the constructor, so that time spent before the window is set up does
  // not shorten the message.
  timer_.start();
}

}  // namespace telvari
