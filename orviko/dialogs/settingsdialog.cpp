/*
 * Fills the controls from ProfileFile when the dialog is set up and writes them back when it
 * closes, with 0 in the profile standing for a setting that is switched off. The mode flags act
 * twice: setupWindow greys the groups the user may not change, and saveOnClosing skips the same
 * groups. After setup, each click on a radio button goes through handleCommand to applyEditRule,
 * which keeps the number edits in step with the buttons. The status line is computed once, from
 * the figures at opening.
 */
#include "orviko/dialogs/settingsdialog.h"

#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/textnumbers.h"
#include "platform/gui/winhelp.h"

namespace pn = profilename;

namespace {

using platform::ControlKind;
using platform::CtlStyle;
using platform::DlgStyle;

// Controls of dialog 4 and the ranges the mode flags enable.
constexpr int kImagesGroup = 540;
constexpr int kLimitOn = 541;
constexpr int kNoLimit = 542;
constexpr int kLimit = 543;
// No control in the template has this number. It is the upper end of the images range and must
// stay below kDiskGroup, or greying the images would reach into the next group.
constexpr int kImagesLast = 544;
constexpr int kDiskGroup = 545;
constexpr int kDeleteOld = 546;
constexpr int kFetchGroup = 550;
constexpr int kFetchEvery = 551;
constexpr int kFetchOnRequest = 552;
constexpr int kMinutes = 553;
constexpr int kAskProducts = 554;
constexpr int kFetchLast = 558;
constexpr int kStatusLine = 559;

constexpr int kHelpContext = 140;
// What the edits offer while their setting is off.
constexpr int kSuggestedLimit = 15;
// Shown when the stored value is 0. The number reaches the profile only if the user also selects
// the radio button beside it.
constexpr int kSuggestedMinutes = 60;

// The radio buttons of a pair need neighbouring numbers, because CheckRadioButton is given the
// first and last of them. The status line starts empty and is filled in setupWindow.
constexpr platform::ControlTemplate kControls[] = {
    {kImagesGroup, ControlKind::GroupBox, "Kuvien näyttö:", 3, 2, 85, 33},
    {kLimitOn, ControlKind::RadioButton, "&Näytä enintään", 5, 13, 62, 10, CtlStyle::GroupStart},
    {kLimit, ControlKind::Edit, "", 68, 13, 16, 11},
    {kNoLimit, ControlKind::RadioButton, "E&i rajoitusta", 5, 23, 53, 10},
    {kDiskGroup, ControlKind::GroupBox, "Levynhallinta:", 3, 36, 85, 21},
    {kDeleteOld, ControlKind::CheckBox, "&Poista vanhat kuvat", 8, 46, 78, 10},
    {kFetchGroup, ControlKind::GroupBox, "Uusien kuvien haku:", 91, 2, 106, 55},
    {kFetchEvery, ControlKind::RadioButton, "&Hae", 94, 15, 26, 10, CtlStyle::GroupStart},
    {kMinutes, ControlKind::Edit, "", 121, 15, 16, 11},
    {kFetchLast, ControlKind::StaticText, "minuutin välein", 140, 16, 53, 8},
    {kFetchOnRequest, ControlKind::RadioButton, "Ha&e pyydettäessä", 94, 27, 76, 10},
    {kAskProducts, ControlKind::CheckBox, "&Kysy haettavat tuotteet", 104, 44, 88, 10},
    {105, ControlKind::GroupBox, "", 3, 59, 194, 20},
    {kStatusLine, ControlKind::StaticText, "", 5, 60, 190, 18, CtlStyle::Center | CtlStyle::NoPrefix},
    {103, ControlKind::HorizontalLine, "", 0, 81, 201, 2},
    {commandnumber::kOk, ControlKind::PushButton, "&Ok", 22, 84, 44, 14, CtlStyle::DefaultButton},
    {commandnumber::kHelp, ControlKind::PushButton, "&Apua", 132, 84, 44, 14},
};

constexpr platform::DialogTemplate kTemplate{
    "Asetukset", 13, 27, 199, 100,
    DlgStyle::Popup | DlgStyle::Caption | DlgStyle::ModalFrame | DlgStyle::SystemMenu, kControls};

constexpr std::uint64_t kKilobyte = 1024;

}  // namespace

// Multiplies before dividing, so clusters smaller than 1 kB still count: 1000 clusters of one
// 512-byte sector give 500 kB, where dividing first would give 0. A remainder below 1 kB is
// dropped.
DiskSpaceKb DiskSpaceInKb(const DiskFree& disk) {
  const std::uint64_t cluster = disk.bytesPerSector * disk.sectorsPerCluster;
  return {disk.availableClusters * cluster / kKilobyte, disk.totalClusters * cluster / kKilobyte};
}

ResString SystemStatusText(std::uint64_t freeMemoryBytes, int freeResources, const DiskFree& disk) {
  const DiskSpaceKb space = DiskSpaceInKb(disk);
  // The values go in as free memory, resources, free disk and total disk, an order the
  // placeholders of the text must match.
  return FormatText(ResString(textnumber::kSystemStatus).Text(),
                    {freeMemoryBytes / kKilobyte, freeResources, space.free, space.total});
}

SettingsDialog::SettingsDialog(QWidget* parent, const ModeFlags& flags)
    : bordlg_ZEF(parent, kTemplate, CancelCommand::Absent), flags_(flags) {}

// Values are set before groups are greyed, and applyEditRule comes last because it reads both the
// radio buttons and the state of the group boxes.
void SettingsDialog::setupWindow() {
  const ProfileFile ini;
  // Without an entry the default 1 ticks the box, so old images count as deleted unless the
  // profile holds 0.
  CheckDlgButton(kDeleteOld, ini.GetInt(pn::kSettings, pn::kDeleteOld, 1) != 0);
  // A stored 30 selects kLimitOn and shows 30. A stored 0, or no entry, selects kNoLimit and shows
  // 15 in the greyed edit.
  const int limit = ini.GetInt(pn::kSettings, pn::kImageLimit, 0);
  CheckRadioButton(kLimitOn, kNoLimit, limit == 0 ? kNoLimit : kLimitOn);
  SetDlgItemInt(kLimit, limit == 0 ? kSuggestedLimit : limit);
  const int minutes = ini.GetInt(pn::kTransfer, pn::kTransferInterval, 0);
  CheckRadioButton(kFetchEvery, kFetchOnRequest, minutes == 0 ? kFetchOnRequest : kFetchEvery);
  CheckDlgButton(kAskProducts, ini.GetInt(pn::kTransfer, pn::kTransferAskSeries, 0) != 0);
  SetDlgItemInt(kMinutes, minutes == 0 ? kSuggestedMinutes : minutes);

  // The store of images lies in the current directory's file system.
  DiskFree disk;
  GetDiskFree(".", disk);
  SetDlgItemText(kStatusLine, SystemStatusText(GetFreeSpace(), GetFreeSystemResources(), disk).Text());

  if (!flags_.Interactive) EnableControlRange(this, kImagesGroup, kImagesLast, false);
  if (!flags_.InteractiveLocal) EnableControlRange(this, kDiskGroup, kDeleteOld, false);
  if (!flags_.InteractiveFetch) EnableControlRange(this, kFetchGroup, kFetchLast, false);
  applyEditRule();
}

// An edit takes input only while its setting is on and its group is open to the user.
void SettingsDialog::applyEditRule() {
  // The group box stands for its whole group: once setupWindow has greyed it, selecting the radio
  // button cannot open the edit.
  EnableDlgItem(kLimit, IsDlgButtonChecked(kLimitOn) && IsDlgItemEnabled(kImagesGroup));
  EnableDlgItem(kMinutes, IsDlgButtonChecked(kFetchEvery) && IsDlgItemEnabled(kFetchGroup));
}

void SettingsDialog::saveOnClosing() {
  const ProfileFile ini;
  if (flags_.Interactive) {
    // The radio button decides, not the edit: with kNoLimit selected 0 is stored even though the
    // edit shows 15. An entry that reads as 0 is stored as 0 too and comes back as no limit.
    ini.PutInt(pn::kSettings, pn::kImageLimit,
               IsDlgButtonChecked(kLimitOn) ? GetDlgItemInt(kLimit, nullptr, false) : 0);
  }
  if (flags_.InteractiveFetch) {
    ini.PutInt(pn::kTransfer, pn::kTransferInterval,
               IsDlgButtonChecked(kFetchEvery) ? GetDlgItemInt(kMinutes, nullptr, false) : 0);
  }
  if (flags_.InteractiveLocal) ini.PutInt(pn::kSettings, pn::kDeleteOld, IsDlgButtonChecked(kDeleteOld));
}

void SettingsDialog::handleCommand(int id, int notify) {
  switch (id) {
    case kLimitOn:
    case kNoLimit:
    case kFetchEvery:
    case kFetchOnRequest:
      applyEditRule();
      break;
    case kAskProducts:
      // Written on the click itself, and therefore absent from saveOnClosing. If the box is never
      // clicked, its entry is not touched.
      ProfileFile().PutInt(pn::kTransfer, pn::kTransferAskSeries, IsDlgButtonChecked(kAskProducts));
      break;
    case commandnumber::kOk:
      // Saving comes before endDialog because it reads the values from the controls.
      saveOnClosing();
      endDialog(commandnumber::kOk);
      break;
    case commandnumber::kHelp:
      WinHelp(parentWidget(), ResString(textnumber::kHelpFile).Text(), HELP_CONTEXT, kHelpContext);
      break;
    default:
      bordlg_ZEF::handleCommand(id, notify);
      break;
  }
}
