// Dialogs as data: a template lists the controls of a dialog (id, kind, text, position and size
// in dialog units, style). The builder (dialogbuilder.h) turns it into widgets, the dialog-item
// operations (dialogitems.h) speak the Windows dialog vocabulary to them, and TemplateDialog
// (templatedialog.h) is the dialog that holds them, where every click or notification reaches
// one command handler as (id, notification code).
#pragma once

#include <span>

#include <QFont>
#include <QRect>

#include "platform/core/wintypes.h"
#include "platform/gui/messagebox.h"  // IDOK, IDCANCEL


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

}  // namespace platform
