// Dialogs as data: a template lists the controls of a dialog (id, kind, text, position and size
// in dialog units, style), and TemplateDialog turns it into widgets and speaks the Windows
// dialog vocabulary to them: controls are found by id, and every click or notification reaches
// one command handler as (id, notification code).
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QFont>
#include <QRect>

#include "platform/core/wintypes.h"
#include "platform/gui/messagebox.h"  // IDOK, IDCANCEL

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace platform {

enum class ControlKind {
  PushButton,      // CtlStyle::DefaultButton makes it the default
  PictureButton,   // face from bitmap resources id + 1000 (normal) and id + 3000 (pressed)
  CheckBox,        // checks itself when clicked
  RadioButton,     // checks itself and clears the others of its group when clicked
  GroupBox,        // a titled frame drawn under the other controls; not their parent
  StaticText,      // left-aligned and wrapped unless CtlStyle::Center / Right
  Edit,            // single line unless CtlStyle::MultiLine
  ListBox,
  ComboBox,        // CtlStyle::DropDownList for a list without an editable field
  HorizontalLine,  // an etched divider
  VerticalLine,
  Icon,            // the program's icon
};

// Control styles. Only the bits that change what a control does are kept.
struct CtlStyle {
  static constexpr unsigned DefaultButton = 1u << 0;   // push button that Enter presses
  static constexpr unsigned GroupStart = 1u << 1;      // begins a group of radio buttons
  static constexpr unsigned Disabled = 1u << 2;
  static constexpr unsigned Hidden = 1u << 3;
  static constexpr unsigned Center = 1u << 4;          // static text, edit
  static constexpr unsigned Right = 1u << 5;           // static text, edit
  static constexpr unsigned NoPrefix = 1u << 6;        // static text: '&' is shown as it is
  static constexpr unsigned Password = 1u << 7;        // edit: characters shown masked
  static constexpr unsigned ReadOnly = 1u << 8;        // edit
  static constexpr unsigned MultiLine = 1u << 9;       // edit
  static constexpr unsigned AutoHScroll = 1u << 10;    // multi-line edit: no word wrap
  static constexpr unsigned HScroll = 1u << 11;        // multi-line edit, list box
  static constexpr unsigned VScroll = 1u << 12;        // multi-line edit
  static constexpr unsigned Notify = 1u << 13;         // list box: selection and double clicks
  static constexpr unsigned MultipleSel = 1u << 14;    // list box: a click toggles a line
  static constexpr unsigned ExtendedSel = 1u << 15;    // list box: shift and control clicks
  static constexpr unsigned Sorted = 1u << 16;         // list box, combo box
  static constexpr unsigned DropDownList = 1u << 17;   // combo box without an editable field
  static constexpr unsigned NoBorder = 1u << 18;       // edit, list box
};

// Dialog styles.
struct DlgStyle {
  static constexpr unsigned SystemMenu = 1u << 0;   // the frame has a close button
  static constexpr unsigned ModalFrame = 1u << 1;   // a dialog frame
  static constexpr unsigned Caption = 1u << 2;      // a title bar
  static constexpr unsigned Popup = 1u << 3;        // a window of its own (every dialog is)
  static constexpr unsigned MinimizeBox = 1u << 4;
};

// One control: position and size are in dialog units.
struct ControlTemplate {
  int id{-1};
  ControlKind kind{ControlKind::StaticText};
  const char* text{""};  // UTF-8; '&' marks a mnemonic
  int x{0}, y{0}, width{0}, height{0};
  unsigned style{0};
};

struct DialogTemplate {
  const char* caption{""};
  int x{0}, y{0}, width{0}, height{0};  // dialog units, relative to the owner's client area
  unsigned style{DlgStyle::Popup | DlgStyle::Caption | DlgStyle::ModalFrame | DlgStyle::SystemMenu};
  std::span<const ControlTemplate> controls{};
};

// Notification codes passed with a command.
inline constexpr int BN_CLICKED = 0;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_EDITCHANGE = 5;
inline constexpr int EN_CHANGE = 0x0300;

// Check states of buttons.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// The error result of list and combo box queries.
inline constexpr int LB_ERR = -1;

// The font of every dialog, and its base units: the average width of a character and the
// height of a line in pixels. A dialog unit is a quarter of the width and an eighth of the
// height.
QFont DialogFont();
QSize DialogBaseUnits(const QFont& font);
QRect MapDialogRect(const QRect& dialogUnits, QSize baseUnits);

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds every control of `dialog` at once; `owner` may be null. The dialog is placed at
  // the template's position relative to the owner's window (to the screen without owner).
  TemplateDialog(QWidget* owner, const DialogTemplate& dialog);
  ~TemplateDialog() override;

  // Modal: runs until endDialog and returns its result. Modeless: shows the dialog, which
  // deletes itself when it ends.
  int execute();
  void showModeless();
  // Ends the dialog with `result` (what execute returns).
  void endDialog(int result);

  QWidget* control(int id) const;  // the first control with that id, or null
  template <class Widget>
  Widget* controlAs(int id) const { return qobject_cast<Widget*>(control(id)); }
  QAbstractButton* button(int id) const;
  QLineEdit* lineEdit(int id) const;
  QPlainTextEdit* multiLineEdit(int id) const;
  QListWidget* listBox(int id) const;
  QComboBox* comboBox(int id) const;
  QLabel* label(int id) const;

  QSize baseUnits() const { return baseUnits_; }
  QRect mapDialogRect(const QRect& dialogUnits) const { return MapDialogRect(dialogUnits, baseUnits_); }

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

  void setVisible(bool visible) override;
  // The close box and QDialog's own Escape handling: IDCANCEL to the command handler.
  void reject() override;

 protected:
  // Every button click and control notification, Enter (the focused push button, else the
  // default push button, else IDOK) and Escape or the frame's close box (IDCANCEL).
  // The default ends the dialog on IDOK and IDCANCEL.
  virtual void command(int id, int notify);
  // Runs once, after the controls exist and before the dialog is first shown.
  virtual void setupWindow() {}

  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Control {
    int id{-1};
    QWidget* widget{nullptr};
    unsigned style{0};
    int radioGroup{-1};
  };

  void buildControls(std::span<const ControlTemplate> controls);
  QWidget* createControl(const ControlTemplate& item);
  void connectNotifications(const Control& control);
  void onRadioClicked(const Control& clicked);
  void placeRelativeToOwner(QWidget* owner, QPoint dialogUnits);
  int enterCommandId() const;
  const Control* findControl(int id) const;
  unsigned styleOf(int id) const;

  QSize baseUnits_;
  std::vector<Control> controls_;
  bool setUp_{false};
  bool modeless_{false};
};

}  // namespace platform
