/*
 * Lets the user edit the port name and line parameters held in settings_. setupWindow copies them
 * into the controls, and store copies the controls back, but only when OK is pressed, so Cancel
 * leaves the settings as they were. Each radio group has consecutive ids in the order of the DCB
 * values, which lets both directions convert between a button and its value by plain addition.
 */
#include "telvari/commdialog.h"

#include "telvari/texts.h"

namespace telvari {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::CtlStyle;

// ByteSize of the first data bits button; the others follow one by one, so 7 bits is
// kCommDataBits6 + 1.
constexpr int kDataBitsFirst = 6;
constexpr int kDataBitsChoices = 3;
constexpr int kStopBitsChoices = 3;
constexpr int kParityChoices = 5;
constexpr const char* kPortNames[] = {"COM1", "COM2", "COM3", "COM4"};

// The order of the radio buttons carries meaning: the offset from a group's first id is the value
// stored. GroupStart on the first button of each group separates the groups, and on OK it ends the
// parity group.
const ControlTemplate kControls[] = {
    {-1, ControlKind::StaticText, Text(TextId::CommPortLabel), 8, 9, 36, 8},
    {kCommPortCombo, ControlKind::ComboBox, "", 46, 7, 84, 60},
    {-1, ControlKind::StaticText, Text(TextId::CommSpeedLabel), 8, 25, 36, 8},
    {kCommSpeedCombo, ControlKind::ComboBox, "", 46, 23, 84, 90, CtlStyle::DropDownList},
    {-1, ControlKind::GroupBox, Text(TextId::CommDataBitsGroup), 8, 42, 52, 52},
    {kCommDataBits6, ControlKind::RadioButton, Text(TextId::CommDataBits6), 14, 54, 40, 10, CtlStyle::GroupStart},
    {kCommDataBits6 + 1, ControlKind::RadioButton, Text(TextId::CommDataBits7), 14, 66, 40, 10},
    {kCommDataBits6 + 2, ControlKind::RadioButton, Text(TextId::CommDataBits8), 14, 78, 40, 10},
    {-1, ControlKind::GroupBox, Text(TextId::CommStopBitsGroup), 66, 42, 52, 52},
    {kCommStopBits1, ControlKind::RadioButton, Text(TextId::CommStopBits1), 72, 54, 40, 10, CtlStyle::GroupStart},
    {kCommStopBits1 + 1, ControlKind::RadioButton, Text(TextId::CommStopBits15), 72, 66, 40, 10},
    {kCommStopBits1 + 2, ControlKind::RadioButton, Text(TextId::CommStopBits2), 72, 78, 40, 10},
    {-1, ControlKind::GroupBox, Text(TextId::CommParityGroup), 124, 42, 64, 76},
    {kCommParityNone, ControlKind::RadioButton, Text(TextId::CommParityNone), 130, 54, 54, 10, CtlStyle::GroupStart},
    {kCommParityNone + 1, ControlKind::RadioButton, Text(TextId::CommParityOdd), 130, 66, 54, 10},
    {kCommParityNone + 2, ControlKind::RadioButton, Text(TextId::CommParityEven), 130, 78, 54, 10},
    {kCommParityNone + 3, ControlKind::RadioButton, Text(TextId::CommParityMark), 130, 90, 54, 10},
    {kCommParityNone + 4, ControlKind::RadioButton, Text(TextId::CommParitySpace), 130, 102, 54, 10},
    {IDOK, ControlKind::PushButton, Text(TextId::ButtonOk), 140, 6, 48, 14, CtlStyle::DefaultButton | CtlStyle::GroupStart},
    {IDCANCEL, ControlKind::PushButton, Text(TextId::ButtonCancel), 140, 24, 48, 14},
};

const platform::DialogTemplate kCommDialog{
    Text(TextId::CommDialogCaption), 20, 20, 196, 126,
    platform::DlgStyle::Popup | platform::DlgStyle::Caption | platform::DlgStyle::ModalFrame |
        platform::DlgStyle::SystemMenu,
    kControls};

}  // namespace

CommDialog::CommDialog(QWidget* owner, PortSettings& settings)
    : TemplateDialog(owner, kCommDialog), settings_(settings) {}

void CommDialog::setupWindow() {
  // Stays -1 while no listed port matches the configured name.
  int current = -1;
  for (const char* name : kPortNames) {
    const int index = ComboAddString(kCommPortCombo, name);
    if (settings_.deviceName == name) current = index;
  }
  // Any other name (a device path) is offered as it is.
  if (current < 0) current = ComboAddString(kCommPortCombo, settings_.deviceName);
  ComboSetCurSel(kCommPortCombo, current);
  // Added in table order, because store uses the selected index directly as an index into
  // kSpeedTable.
  for (const SpeedEntry& speed : kSpeedTable) ComboAddString(kCommSpeedCombo, speed.label);
  ComboSetCurSel(kCommSpeedCombo, SpeedIndexOf(settings_.dcb.BaudRate));
  const DCB& dcb = settings_.dcb;
  // Only data bits need a base taken off: ByteSize 8 gives kCommDataBits6 + 8 - 6, the third
  // button. StopBits and Parity already count from 0.
  CheckRadioButton(kCommDataBits6, kCommDataBits6 + kDataBitsChoices - 1,
                   kCommDataBits6 + dcb.ByteSize - kDataBitsFirst);
  CheckRadioButton(kCommStopBits1, kCommStopBits1 + kStopBitsChoices - 1, kCommStopBits1 + dcb.StopBits);
  CheckRadioButton(kCommParityNone, kCommParityNone + kParityChoices - 1, kCommParityNone + dcb.Parity);
}

void CommDialog::command(int id, int notify) {
  if (id == IDOK) {
    // The controls are read before endDialog closes the dialog; the result is 1 for OK and 0 for
    // Cancel.
    store();
    endDialog(1);
  } else if (id == IDCANCEL) {
    endDialog(0);
  } else {
    TemplateDialog::command(id, notify);
  }
}

// A group with no button on (a setting the dialog does not offer) keeps its value.
void CommDialog::store() {
  // An empty name is ignored, and deviceNameChanged is set only when the name really differs. It
  // is not cleared here, so an earlier true survives.
  const std::string name = GetDlgItemText(kCommPortCombo);
  if (!name.empty() && name != settings_.deviceName) {
    settings_.deviceName = name;
    settings_.deviceNameChanged = true;
  }
  DCB& dcb = settings_.dcb;
  // A negative index means no speed is selected, and BaudRate then keeps its value.
  if (const int speed = ComboGetCurSel(kCommSpeedCombo); speed >= 0)
    dcb.BaudRate = kSpeedTable[static_cast<std::size_t>(speed)].identifier;
  for (int i = 0; i < kDataBitsChoices; ++i)
    if (IsDlgButtonChecked(kCommDataBits6 + i)) dcb.ByteSize = static_cast<BYTE>(kDataBitsFirst + i);
  for (int i = 0; i < kStopBitsChoices; ++i)
    if (IsDlgButtonChecked(kCommStopBits1 + i)) dcb.StopBits = static_cast<BYTE>(i);
  // The loop index is itself the DCB value: the even parity button is i = 2, which is EVENPARITY.
  for (int i = 0; i < kParityChoices; ++i)
    if (IsDlgButtonChecked(kCommParityNone + i)) dcb.Parity = static_cast<BYTE>(i);
}

}  // namespace telvari
