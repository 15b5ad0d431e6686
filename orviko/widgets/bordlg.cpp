/*
 * Turns a dialog's raw ids into the program's command numbers and decides when the dialog ends.
 * Control commands and the frame's close box both reach handleCommand, which a derived dialog
 * overrides, passing on what it leaves to the base.
 */
#include "orviko/widgets/bordlg.h"

#include "orviko/widgets/artwork.h"

namespace {

constexpr int kHelpButtonId = 998;

int translateCommand(int id) {
  switch (id) {
    case IDOK: return commandnumber::kOk;
    case IDCANCEL: return commandnumber::kCancel;
    case kHelpButtonId: return commandnumber::kHelp;
    default: return id;
  }
}

// The pictures must be registered before the template's picture buttons load their faces.
const platform::DialogTemplate& withArtwork(const platform::DialogTemplate& dialog) {
  LoadArtwork();
  return dialog;
}

}  // namespace

bordlg_ZEF::bordlg_ZEF(QWidget* parent, const platform::DialogTemplate& dialog, CancelCommand cancel)
    : TemplateDialog(parent, withArtwork(dialog)), cancel_(cancel) {}

void bordlg_ZEF::command(int id, int notify) { handleCommand(translateCommand(id), notify); }

void bordlg_ZEF::closeRequested() {
  handleCommand(cancel_ == CancelCommand::Present ? commandnumber::kCancel : commandnumber::kOk,
                platform::BN_CLICKED);
}

void bordlg_ZEF::handleCommand(int id, int) {
  // With CancelCommand::Absent a cancel matches neither test, so the dialog stays open.
  if (id == commandnumber::kOk || (id == commandnumber::kCancel && cancel_ == CancelCommand::Present))
    endDialog(id);
}

// Both ends are included; a firstId above lastId changes nothing.
void EnableControlRange(platform::TemplateDialog* dialog, int firstId, int lastId, bool enable) {
  for (int id = firstId; id <= lastId; ++id) dialog->EnableDlgItem(id, enable);
}
