/*
 * Edits an interval held by the caller in milliseconds as a whole number of tenths. setupWindow
 * divides for display; on Ok handleCommand reads the edit, checks the range and multiplies back
 * into the caller's variable through the stored reference. That variable must therefore outlive
 * the dialog.
 */
#include "orviko/dialogs/speeddialog.h"

#include <cstdint>

#include "orviko/model/report.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/textnumbers.h"

namespace {

using platform::ControlKind;
using platform::CtlStyle;
using platform::DlgStyle;

constexpr int kIntervalEdit = 569;
// The longest interval, in the dialog's tenths of a second.
constexpr int kMaxTenths = kMaxFrameInterval / kIntervalTenth;

constexpr platform::ControlTemplate kControls[] = {
    {-1, ControlKind::StaticText, "Kuvan vaihtoväli:", 5, 9, 59, 10},
    {kIntervalEdit, ControlKind::Edit, "", 66, 7, 18, 11, CtlStyle::Right},
    {-1, ControlKind::StaticText, "(1/10s)", 88, 9, 25, 10},
    {108, ControlKind::GroupBox, "", 3, 5, 112, 16},
    {109, ControlKind::HorizontalLine, "", -1, 24, 120, 2},
    {commandnumber::kOk, ControlKind::PushButton, "&Ok", 6, 28, 45, 15, CtlStyle::DefaultButton},
    {commandnumber::kCancel, ControlKind::PushButton, "&Peruuta", 65, 28, 45, 15},
};

constexpr platform::DialogTemplate kTemplate{
    "Esitysnopeus", 20, 18, 118, 46,
    DlgStyle::Popup | DlgStyle::Caption | DlgStyle::ModalFrame | DlgStyle::SystemMenu, kControls};

}  // namespace

SpeedDialog::SpeedDialog(QWidget* parent, int& interval) : bordlg_ZEF(parent, kTemplate), interval_(interval) {}

// The division drops what is below a tenth: 250 ms shows as 2, and Ok without any edit then stores
// 200 ms.
void SpeedDialog::setupWindow() {
  // Shown as the 16-bit unsigned number it is.
  SetDlgItemInt(kIntervalEdit, static_cast<std::uint16_t>(interval_ / kIntervalTenth), false);
}

void SpeedDialog::handleCommand(int id, int notify) {
  if (id != commandnumber::kOk) {
    bordlg_ZEF::handleCommand(id, notify);
    return;
  }
  // An entry that is not a number (an empty one too) reads as 0.
  const int tenths = GetDlgItemInt(kIntervalEdit);
  // Both ends are allowed, 0 included. A refused entry is reported and leaves the dialog open with
  // the caller's interval unchanged.
  if (tenths < 0 || tenths > kMaxTenths) {
    ReportFailure(1, textnumber::kIntervalRange, nullptr, 0);
    return;
  }
  interval_ = tenths * kIntervalTenth;
  endDialog(commandnumber::kOk);
}
