#include "kivaro/kivarodialog.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <QComboBox>
#include <QLineEdit>

#include "kivaro/ownerfile.h"
#include "kivaro/texts.h"
#include "platform/comm/networkline.h"
#include "platform/comm/serialdevices.h"
#include "platform/core/profile.h"
#include "platform/core/tasks.h"
#include "platform/gui/terminationsignals.h"
#include "platform/gui/winhelp.h"

namespace kivaro {

namespace {

using platform::ControlKind;
using platform::CtlStyle;

// The layout of DLG_KIVARO with two additions. Above the serial part, the choice of how
// images are fetched (kFetchRows): from the network, or by the modem, whose settings below
// count only then. Under the COM buttons one row (kRow): "&Muu:" and the list of this
// machine's serial devices, for a port that is none of COM1 to COM4 (a USB modem, or a network
// line such as tcp:HOST:PORT). The user group keeps one empty row less than before
// (kUserGroupTrim), so that the dialog still fits a screen at twice the size.
constexpr int kFetchRows = 30;
constexpr int kRow = 16;
constexpr int kUserGroupTrim = 12;
constexpr int kSerialTop = 4 + kFetchRows;
constexpr int kBelowPort = kSerialTop + kRow;
constexpr platform::ControlTemplate kDlgKivaroControls[] = {
    {id::kFetchGroup, ControlKind::GroupBox, text::kFetchGroup, 6, 4, 268, 26, 0},
    {id::kFromNetwork, ControlKind::RadioButton, text::kFromNetwork, 14, 16, 78, 10, CtlStyle::GroupStart},
    {id::kByModem, ControlKind::RadioButton, text::kByModem, 96, 16, 78, 10, 0},
    {id::kSerialGroup, ControlKind::GroupBox, text::kSerialGroup, 6, kSerialTop, 268, 108 + kRow, 0},
    {id::kPortLabel, ControlKind::StaticText, text::kPortLabel, 14, 14 + kSerialTop, 42, 8, 0},
    {201, ControlKind::RadioButton, text::kPorts[0].label, 58, 13 + kSerialTop, 36, 10, CtlStyle::GroupStart},
    {202, ControlKind::RadioButton, text::kPorts[1].label, 96, 13 + kSerialTop, 36, 10, 0},
    {203, ControlKind::RadioButton, text::kPorts[2].label, 134, 13 + kSerialTop, 36, 10, 0},
    {204, ControlKind::RadioButton, text::kPorts[3].label, 172, 13 + kSerialTop, 36, 10, 0},
    {id::kOtherPort, ControlKind::RadioButton, text::kOtherPortButton, 58, 29 + kSerialTop, 36, 10, 0},
    {id::kDeviceList, ControlKind::ComboBox, "", 96, 27 + kSerialTop, 170, 80, 0},
    {id::kTest, ControlKind::PushButton, text::kTestButton, 224, 10 + kSerialTop, 42, 14, 0},
    {id::kSpeedLabel, ControlKind::StaticText, text::kSpeedLabel, 14, 32 + kBelowPort, 42, 8, 0},
    {id::kSpeedList, ControlKind::ComboBox, "", 58, 30 + kBelowPort, 64, 90, CtlStyle::DropDownList},
    {id::kHandshakeLabel, ControlKind::StaticText, text::kHandshakeLabel, 134, 32 + kBelowPort, 50, 8, 0},
    {id::kHandshakeList, ControlKind::ComboBox, "", 186, 30 + kBelowPort, 80, 60, CtlStyle::DropDownList},
    {id::kNumberLabel, ControlKind::StaticText, text::kNumberLabel, 14, 52 + kBelowPort, 60, 8, 0},
    {id::kNumberEdit, ControlKind::Edit, "", 76, 50 + kBelowPort, 110, 12, 0},
    {id::kToneButton, ControlKind::RadioButton, text::kToneButton, 76, 68 + kBelowPort, 64, 10, CtlStyle::GroupStart},
    {id::kPulseButton, ControlKind::RadioButton, text::kPulseButton, 144, 68 + kBelowPort, 50, 10, 0},
    {id::kInitLabel, ControlKind::StaticText, text::kInitLabel, 14, 88 + kBelowPort, 60, 8, 0},
    {id::kInitPrefix, ControlKind::StaticText, text::kInitPrefix, 76, 88 + kBelowPort, 12, 8, CtlStyle::NoPrefix},
    {id::kInitEdit, ControlKind::Edit, "", 90, 86 + kBelowPort, 96, 12, 0},
    {id::kUserGroup, ControlKind::GroupBox, text::kUserGroup, 6, 112 + kBelowPort, 268, 62 - kUserGroupTrim, 0},
    {id::kInformationServiceUser, ControlKind::RadioButton, text::kInformationServiceUser, 14, 126 + kBelowPort,
     96, 10, CtlStyle::GroupStart},
    {id::kContractCustomer, ControlKind::RadioButton, text::kContractCustomer, 14, 144 + kBelowPort, 96, 10, 0},
    {id::kUserIdLabel, ControlKind::StaticText, text::kUserIdLabel, 120, 127 + kBelowPort, 42, 8, 0},
    {id::kUserIdEdit, ControlKind::Edit, "", 164, 125 + kBelowPort, 102, 12, 0},
    {id::kPasswordLabel, ControlKind::StaticText, text::kPasswordLabel, 120, 145 + kBelowPort, 42, 8, 0},
    {id::kPasswordEdit, ControlKind::Edit, "", 164, 143 + kBelowPort, 102, 12, CtlStyle::Password},
    {id::kOk, ControlKind::PushButton, text::kOkButton, 80, 180 + kBelowPort - kUserGroupTrim, 50, 14,
     CtlStyle::DefaultButton},
    {id::kHelp, ControlKind::PushButton, text::kHelpButton, 150, 180 + kBelowPort - kUserGroupTrim, 50, 14, 0},
};

// No system menu and no Cancel: OK is the only way out.
constexpr platform::DialogTemplate kDlgKivaro{
    text::kCaption, 30, 30, 280, 200 + kBelowPort - kUserGroupTrim,
    platform::DlgStyle::Popup | platform::DlgStyle::Caption | platform::DlgStyle::ModalFrame,
    kDlgKivaroControls,
};

// Every text value is read as the Windows program read it, into 250 characters.
constexpr DWORD kReadBufferSize = 250;
// 250 - 1 = 249, as the terminating zero takes one place in the read buffer.
constexpr int kMaxWrittenLength = kReadBufferSize - 1;

// A missing key gives defaultValue, so callers that pass "" cannot tell a missing key from an
// empty one. A value too long for the buffer comes back cut.
std::string profileText(const char* file, const char* section, const char* key,
                        const char* defaultValue) {
  char buffer[kReadBufferSize] = {};
  GetPrivateProfileString(section, key, defaultValue, buffer, sizeof buffer, file);
  return buffer;
}

// The result is signed so that readSerialSettings() can subtract the first speed index and go
// below zero instead of wrapping round.
int profileInt(const char* section, const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, text::kTelvariIni));
}

// c_str() is never null, so an empty value is stored as "Key=" and the key is not removed, as a
// null pointer would do.
void writeTelvari(const char* section, const char* key, const std::string& value) {
  WritePrivateProfileString(section, key, value.c_str(), text::kTelvariIni);
}

// A single-line edit can still receive a pasted line break, which no profile value can hold;
// as in a Windows edit field, only the first line counts.
std::string firstLine(std::string text) {
  // Either character ends the line, so "abc\r\ndef" and "abc\ndef" both become "abc".
  const std::size_t lineBreak = text.find_first_of("\r\n");
  if (lineBreak != std::string::npos) text.erase(lineBreak);
  return text;
}

std::string trimmed(const std::string& text) {
  // Text of blanks only has to return early, since substr() throws when it starts past the end.
  // For "  a b " first is 2 and the last is 4, which gives the 3 characters "a b".
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A port that is none of COM1 to COM4 but a device path or a network line.
bool isOtherDevice(const std::string& port) {
  // A slash anywhere is enough to make it a device path. A name such as COM7 passes neither test,
  // and the dialog then shows no port button checked.
  return port.find('/') != std::string::npos || platform::IsNetworkPortName(port);
}

// The four-iterator std::equal also compares lengths, so "COM1" does not match "COM10". The casts
// matter because std::tolower is undefined for negative char values, which non-ASCII letters can
// give.
bool equalsIgnoringCase(const std::string& a, const char* b) {
  const std::string other(b);
  return std::equal(a.begin(), a.end(), other.begin(), other.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The program that a command line starts, by its name: without its directory, and without
// the ".exe" that older installations wrote ("telvari.exe -mhaku.tmk").
std::string programName(const std::string& command) {
  std::string program = command.substr(0, command.find(' '));
  program.erase(0, program.find_last_of("/\\") + 1);
  constexpr std::size_t kSuffixLength = 4;
  if (program.size() > kSuffixLength && equalsIgnoringCase(program.substr(program.size() - kSuffixLength), ".exe"))
    program.resize(program.size() - kSuffixLength);
  return program;
}

// The position whose four flags all equal those in TELVARI.INI; the last match wins and no
// match gives the first position.
int handshakePositionInProfile() {
  // The defaults for missing keys are 1, 1, 0, 0. The label plays no part in the comparison and
  // stays empty.
  const text::Handshake inProfile{"",
                                  profileInt(text::kConfigSection, text::kOutxCtsFlowKey, 1),
                                  profileInt(text::kConfigSection, text::kRtsFlowKey, 1),
                                  profileInt(text::kConfigSection, text::kOutXKey, 0),
                                  profileInt(text::kConfigSection, text::kInXKey, 0)};
  // Flags 1, 0, 1, 0, for instance, match no entry and leave 0, and OK then writes the flags of
  // that first entry over them.
  int found = 0;
  for (int position = 0; position < static_cast<int>(text::kHandshakes.size()); ++position) {
    const text::Handshake& h = text::kHandshakes[position];
    if (h.outxCtsFlow == inProfile.outxCtsFlow && h.rtsFlow == inProfile.rtsFlow &&
        h.outX == inProfile.outX && h.inX == inProfile.inX)
      found = position;
  }
  return found;
}

}  // namespace

KivaroDialog::KivaroDialog() : TemplateDialog(nullptr, kDlgKivaro) {
  setObjectName("ZEFKIVARO");
  for (int edit : {id::kNumberEdit, id::kInitEdit, id::kUserIdEdit, id::kPasswordEdit})
    LimitDlgItemText(edit, kMaxWrittenLength);
  QComboBox* devices = comboBox(id::kDeviceList);
  devices->lineEdit()->setMaxLength(kMaxWrittenLength);
  devices->lineEdit()->setPlaceholderText(QString::fromUtf8(text::kOtherPortHint));
  devices->setToolTip(QString::fromUtf8(text::kOtherPortToolTip));
}

int KivaroDialog::run() {
  platform::TerminationSignals stop([this] { endWithoutSaving(); });
  return execute();
}

void KivaroDialog::endWithoutSaving() {
  platform::DismissModalDialogs(this);
  endDialog(IDCANCEL);
}

void KivaroDialog::setupWindow() {
  readSerialSettings();
  readFetchChoice();
  enableSerialPart();
  readAccount();
  enableAccountFields();
}

void KivaroDialog::command(int id, int) {
  switch (id) {
    case id::kInformationServiceUser:
    case id::kContractCustomer: enableAccountFields(); break;
    case id::kFromNetwork:
    case id::kByModem: enableSerialPart(); break;
    case id::kOk:
      save();
      endDialog(id::kOk);
      break;
    case id::kTest: startTest(); break;
    case id::kDeviceList:
      // Choosing or typing a device is choosing the fifth button.
      if (!GetDlgItemText(id::kDeviceList).empty()) choosePort(id::kOtherPort);
      break;
    case id::kHelp: WinHelp(this, text::kHelpFile, HELP_CONTEXT, text::kHelpContext); break;
    default: break;  // Escape and the window frame: there is no Cancel
  }
}

void KivaroDialog::startTest() {
  // The test macro reads what is on the screen, so it is saved first.
  save();
  // The result is not looked at, but the modem program is reaped when it ends.
  const HTASK task = StartProgram(text::kTestCommand, SW_SHOWMINIMIZED);
  // Values up to HANDLE_ERROR_LIMIT are error codes, as with the Windows call, and there is no
  // task to forget then.
  if (task > HANDLE_ERROR_LIMIT) ForgetTask(task);
}

// Sets all five buttons one by one, because CheckRadioButton() takes a range of ids and 217 lies
// outside 201 to 204. A buttonId of 0 matches none and clears them all.
void KivaroDialog::choosePort(int buttonId) {
  for (int i = 0; i < static_cast<int>(text::kPorts.size()); ++i)
    CheckDlgButton(id::kCom1 + i, id::kCom1 + i == buttonId ? 1 : 0);
  CheckDlgButton(id::kOtherPort, buttonId == id::kOtherPort ? 1 : 0);
}

void KivaroDialog::readSerialSettings() {
  const std::string port = profileText(text::kTelvariIni, text::kConfigSection, text::kPortKey, "");
  serialSetUp_ = !port.empty();
  if (!serialSetUp_) return;
  for (const std::string& device : platform::SerialDevicePaths()) ComboAddString(id::kDeviceList, device);
  const bool other = isOtherDevice(port);
  SetDlgItemText(id::kDeviceList, other ? port : std::string());
  int chosen = other ? id::kOtherPort : 0;
  for (int i = 0; i < static_cast<int>(text::kPorts.size()); ++i)
    if (equalsIgnoringCase(port, text::kPorts[i].port)) chosen = id::kCom1 + i;
  choosePort(chosen);

  for (const char* speed : text::kSpeeds) ComboAddString(id::kSpeedList, speed);
  ComboSetCurSel(id::kSpeedList, profileInt(text::kConfigSection, text::kSpeedKey,
                                            text::kDefaultSpeedIndex) -
                                     text::kFirstSpeedIndex);
  for (const text::Handshake& handshake : text::kHandshakes)
    ComboAddString(id::kHandshakeList, handshake.label);
  ComboSetCurSel(id::kHandshakeList, handshakePositionInProfile());

  SetDlgItemText(id::kNumberEdit,
                 profileText(text::kTelvariIni, text::kAutologinSection, text::kNumberKey, ""));
  SetDlgItemText(id::kInitEdit, profileText(text::kTelvariIni, text::kAutologinSection,
                                            text::kInitKey, text::kDefaultInit));
  const std::string dialMethod =
      profileText(text::kTelvariIni, text::kAutologinSection, text::kDialMethodKey, "");
  CheckRadioButton(id::kToneButton, id::kPulseButton,
                   equalsIgnoringCase(dialMethod, text::kPulseDialling) ? id::kPulseButton
                                                                        : id::kToneButton);
}

// Without a Port the modem program has not been set up, and its part stays out of reach; under
// "&Verkosta" it is out of reach too, kept as it is for a return to the modem.
void KivaroDialog::enableSerialPart() {
  const bool enable = serialSetUp_ && fetchChoiceOnScreen() != FetchChoice::FromNetwork;
  for (int control = id::kSerialGroup; control <= id::kInitPrefix; ++control)
    EnableDlgItem(control, enable);
  for (int control : {id::kOtherPort, id::kDeviceList, id::kTest}) EnableDlgItem(control, enable);
}

void KivaroDialog::readFetchChoice() {
  const std::string program =
      programName(profileText(text::kOrvikoIni, text::kTransferSection, text::kCommandKey, ""));
  savedFetchChoice_ = equalsIgnoringCase(program, text::kNetworkFetchProgram) ? FetchChoice::FromNetwork
                      : equalsIgnoringCase(program, text::kModemProgram)     ? FetchChoice::ByModem
                                                                              : FetchChoice::Other;
  CheckDlgButton(id::kFromNetwork, savedFetchChoice_ == FetchChoice::FromNetwork ? 1 : 0);
  CheckDlgButton(id::kByModem, savedFetchChoice_ == FetchChoice::ByModem ? 1 : 0);
}

KivaroDialog::FetchChoice KivaroDialog::fetchChoiceOnScreen() const {
  if (IsDlgButtonChecked(id::kFromNetwork) == platform::BST_CHECKED) return FetchChoice::FromNetwork;
  if (IsDlgButtonChecked(id::kByModem) == platform::BST_CHECKED) return FetchChoice::ByModem;
  return FetchChoice::Other;
}

// The user category is not stored anywhere: a user name in the file means a contract customer,
// none means an information service user.
void KivaroDialog::readAccount() {
  const std::string user =
      profileText(text::kOrvikoIni, text::kTransferSection, text::kUserKey, "");
  SetDlgItemText(id::kUserIdEdit, user);
  SetDlgItemText(id::kPasswordEdit,
                 profileText(text::kOrvikoIni, text::kTransferSection, text::kPasswordKey, ""));
  CheckRadioButton(id::kInformationServiceUser, id::kContractCustomer,
                   user.empty() ? id::kInformationServiceUser : id::kContractCustomer);
}

void KivaroDialog::enableAccountFields() {
  const bool contract = IsDlgButtonChecked(id::kContractCustomer) == platform::BST_CHECKED;
  // Ids 225 to 228 are the two edits and their two labels. Disabling does not clear the text, so
  // switching back to contract customer before OK brings the old entries back.
  for (int control = id::kUserIdEdit; control <= id::kPasswordLabel; ++control)
    EnableDlgItem(control, contract);
}

void KivaroDialog::save() {
  if (IsDlgItemEnabled(id::kSerialGroup)) saveSerialSettings();
  saveAccount();
  saveFetchChoice();
}

void KivaroDialog::saveSerialSettings() {
  // Relies on button kCom1 + i standing for kPorts[i]. The port is written in the table's
  // spelling, so "com3" in the file becomes "COM3". With no COM button checked nothing is written
  // here.
  for (int i = 0; i < static_cast<int>(text::kPorts.size()); ++i)
    if (IsDlgButtonChecked(id::kCom1 + i) == platform::BST_CHECKED)
      writeTelvari(text::kConfigSection, text::kPortKey, text::kPorts[i].port);
  const std::string device = trimmed(firstLine(GetDlgItemText(id::kDeviceList)));
  // With the fifth button checked and an empty or blank field, the Port already in the file stays.
  if (IsDlgButtonChecked(id::kOtherPort) == platform::BST_CHECKED && !device.empty())
    writeTelvari(text::kConfigSection, text::kPortKey, device);

  // A speed outside the list selects nothing; the modem program then keeps its own.
  const int speed = ComboGetCurSel(id::kSpeedList);
  // The reverse of the subtraction on reading: position 5 is written as 5 + 4 = 9. With nothing
  // selected the key is left untouched.
  if (speed >= 0)
    writeTelvari(text::kConfigSection, text::kSpeedKey,
                 std::to_string(speed + text::kFirstSpeedIndex));

  // No selection is reported as a negative number, which would index outside the table; it counts
  // as the first handshake.
  const int position = std::max(ComboGetCurSel(id::kHandshakeList), 0);
  const text::Handshake& handshake = text::kHandshakes[position];
  writeTelvari(text::kConfigSection, text::kOutxCtsFlowKey, std::to_string(handshake.outxCtsFlow));
  writeTelvari(text::kConfigSection, text::kRtsFlowKey, std::to_string(handshake.rtsFlow));
  writeTelvari(text::kConfigSection, text::kInXKey, std::to_string(handshake.inX));
  writeTelvari(text::kConfigSection, text::kOutXKey, std::to_string(handshake.outX));

  // Unlike the device, the number and the init command keep the blanks around them.
  writeTelvari(text::kAutologinSection, text::kNumberKey, firstLine(GetDlgItemText(id::kNumberEdit)));
  writeTelvari(text::kAutologinSection, text::kInitKey, firstLine(GetDlgItemText(id::kInitEdit)));
  if (IsDlgButtonChecked(id::kToneButton) == platform::BST_CHECKED)
    writeTelvari(text::kAutologinSection, text::kDialMethodKey, text::kToneDialling);
  else if (IsDlgButtonChecked(id::kPulseButton) == platform::BST_CHECKED)
    writeTelvari(text::kAutologinSection, text::kDialMethodKey, text::kPulseDialling);
}

void KivaroDialog::saveAccount() {
  // A disabled field counts as empty, so choosing information service user and OK wipes the stored
  // name and password, whatever text the fields still hold.
  const auto enabledText = [this](int edit) {
    return IsDlgItemEnabled(edit) ? firstLine(GetDlgItemText(edit)) : std::string();
  };
  const std::string user = enabledText(id::kUserIdEdit);
  const std::string password = enabledText(id::kPasswordEdit);
  // The file must be private before the password goes in, not just afterwards. With no password to
  // store, its permissions are left alone.
  if (!password.empty()) restrictToOwner(text::kOrvikoIni);
  WritePrivateProfileString(text::kTransferSection, text::kUserKey, user.c_str(), text::kOrvikoIni);
  WritePrivateProfileString(text::kTransferSection, text::kPasswordKey, password.c_str(),
                            text::kOrvikoIni);
  // Once more afterwards, in case another program's rewrite in between carried the old bits.
  if (!password.empty()) restrictToOwner(text::kOrvikoIni);
}

// Komento is written only when the choice was changed, so that a command of the user's own
// (another macro, another program directory) stays as long as the choice it stands for.
void KivaroDialog::saveFetchChoice() {
  const FetchChoice chosen = fetchChoiceOnScreen();
  if (chosen == FetchChoice::Other || chosen == savedFetchChoice_) return;
  const char* command = chosen == FetchChoice::FromNetwork ? text::kNetworkFetchCommand : text::kModemFetchCommand;
  WritePrivateProfileString(text::kTransferSection, text::kCommandKey, command, text::kOrvikoIni);
  savedFetchChoice_ = chosen;
}

}  // namespace kivaro
