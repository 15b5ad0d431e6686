// The dialog-item operations of Windows over a dialog's built controls: controls are found by
// id, and texts, numbers, checks, list and combo boxes are read and set as a Windows dialog
// procedure does it.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "platform/gui/dialogbuilder.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace platform {

class DialogItems {
 public:
  QWidget* control(int id) const;  // the first control with that id, or null
  template <class Widget>
  Widget* controlAs(int id) const { return qobject_cast<Widget*>(control(id)); }
  QAbstractButton* button(int id) const;
  QLineEdit* lineEdit(int id) const;
  QPlainTextEdit* multiLineEdit(int id) const;
  QListWidget* listBox(int id) const;
  QComboBox* comboBox(int id) const;
  QLabel* label(int id) const;

  // The dialog-item operations of Windows, by control id. Texts are UTF-8.
  void SetDlgItemText(int id, const char* text);
  void SetDlgItemText(int id, const std::string& text) { SetDlgItemText(id, text.c_str()); }
  std::string GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, int value, bool isSigned = true);
  // The number in the control, blanks around it allowed; 0 with *ok false when it holds none.
  int GetDlgItemInt(int id, bool* ok = nullptr, bool isSigned = true) const;
  void CheckDlgButton(int id, int check);
  int IsDlgButtonChecked(int id) const;
  // Checks `checkId` and clears every other radio button of first ... last.
  void CheckRadioButton(int firstId, int lastId, int checkId);
  void EnableDlgItem(int id, bool enable);
  bool IsDlgItemEnabled(int id) const;
  void ShowDlgItem(int id, bool show);
  void SetDlgItemFocus(int id);
  void LimitDlgItemText(int id, int maxCharacters);

  // List boxes (the LB_ messages). Indices count from 0; LB_ERR where there is none.
  void ListResetContent(int id);
  int ListAddString(int id, const std::string& text);  // sorted place with CtlStyle::Sorted
  int ListInsertString(int id, int index, const std::string& text);  // -1: at the end
  int ListDeleteString(int id, int index);  // the remaining count, or LB_ERR
  int ListGetCount(int id) const;
  std::string ListGetText(int id, int index) const;
  int ListSetCurSel(int id, int index);  // -1 clears the selection
  int ListGetCurSel(int id) const;
  int ListSetSel(int id, bool select, int index);  // -1: every line
  bool ListGetSel(int id, int index) const;
  int ListGetSelCount(int id) const;
  int ListSetCaretIndex(int id, int index);
  // The first line after `start` (-1: from the top, wrapping around) that begins with
  // `prefix`, compared without regard to case.
  int ListFindString(int id, int start, const std::string& prefix) const;

  // Combo boxes (the CB_ messages).
  void ComboResetContent(int id);
  int ComboAddString(int id, const std::string& text);
  int ComboGetCount(int id) const;
  std::string ComboGetLBText(int id, int index) const;
  int ComboSetCurSel(int id, int index);  // -1 clears the selection
  int ComboGetCurSel(int id) const;
  // Selects the first entry after `start` that begins with `prefix`; its index or LB_ERR.
  int ComboSelectString(int id, int start, const std::string& prefix);
  // Adds the names of the ordinary files matching `pattern` (a directory and a DOS wildcard,
  // "dir/*.*"); returns the index of the last one added, or LB_ERR when none was.
  int ComboDir(int id, const std::string& pattern);

 protected:
  DialogItems() = default;
  ~DialogItems() = default;

  const DialogControl* findControl(int id) const;
  unsigned styleOf(int id) const;

  std::vector<DialogControl> controls_;
};

}  // namespace platform
