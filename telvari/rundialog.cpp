/*
 * Lists the macro files of the current directory and keeps the name the user picks. setupWindow
 * fills the list with regular files that pass isMacroFileName; command stores the name in chosen_
 * before it ends the dialog, so chosen() is ready for the caller.
 */
#include "telvari/rundialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "telvari/texts.h"

namespace telvari {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::CtlStyle;

const ControlTemplate kControls[] = {
    {kRunFileList, ControlKind::ListBox, "", 8, 8, 96, 84,
     CtlStyle::Sorted | CtlStyle::Notify},
    {IDOK, ControlKind::PushButton, Text(TextId::ButtonOkLower), 112, 8, 48, 14, CtlStyle::DefaultButton},
    {IDCANCEL, ControlKind::PushButton, Text(TextId::ButtonCancel), 112, 26, 48, 14},
};

const platform::DialogTemplate kRunDialog{Text(TextId::RunDialogCaption), 40, 30, 168, 100,
                                          platform::DlgStyle::Popup | platform::DlgStyle::Caption |
                                              platform::DlgStyle::ModalFrame | platform::DlgStyle::SystemMenu,
                                          kControls};

// "*.TMK" without regard to case, as DOS matched it.
bool isMacroFileName(const std::string& name) {
  // Dropping the '*' leaves ".TMK". A name must be longer than that: "a.tmk" passes, ".tmk" alone
  // does not.
  std::string extension = std::string(Text(TextId::MacroFilePattern)).substr(1);
  if (name.size() <= extension.size()) return false;
  std::string tail = name.substr(name.size() - extension.size());
  auto upper = [](std::string text) {
    // toupper is undefined for negative values, so letters above 127 must go in as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
  };
  return upper(tail) == upper(extension);
}

}  // namespace

RunDialog::RunDialog(QWidget* owner) : TemplateDialog(owner, kRunDialog) {}

void RunDialog::setupWindow() {
  // With an error code, a directory that can't be opened gives an empty loop, not an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && isMacroFileName(name)) ListAddString(kRunFileList, name);
  }
}

void RunDialog::command(int id, int notify) {
  // A double click chooses the file as OK does.
  if (id == IDOK || (id == kRunFileList && notify == platform::LBN_DBLCLK)) {
    const int selected = ListGetCurSel(kRunFileList);
    // OK with nothing selected also ends with IDOK but leaves an empty name, so the caller has to
    // test chosen() as well.
    chosen_ = selected >= 0 ? ListGetText(kRunFileList, selected) : std::string();
    endDialog(IDOK);
  } else if (id == IDCANCEL) {
    chosen_.clear();
    endDialog(IDCANCEL);
  }
}

}  // namespace telvari
