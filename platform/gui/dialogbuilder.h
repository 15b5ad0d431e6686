// The builder of dialog templates: turns a template's controls into widgets of a parent,
// placed in dialog units, with radio groups, mnemonics and the texts the dialog-item
// operations read back.
#pragma once

#include <span>
#include <vector>

#include <QSize>
#include <QString>

#include "platform/gui/dialogtemplate.h"

class QLabel;
class QWidget;

namespace platform {

// One built control: its id, its widget, its template style and its radio group (-1 when it
// is no radio button).
struct DialogControl {
  int id{-1};
  QWidget* widget{nullptr};
  unsigned style{0};
  int radioGroup{-1};
};

// The widget property holding the text a control was given, '&' markers included, as
// GetDlgItemText returns it.
inline constexpr const char* kWindowTextProperty = "pilvikkoWindowText";

inline bool HasStyle(unsigned style, unsigned bit) { return (style & bit) != 0; }

// Creates every control of `controls` as a child of `parent`, in template order. A check box or
// radio button whose text would be cut off grows into the free room to its right.
std::vector<DialogControl> BuildControls(QWidget* parent, std::span<const ControlTemplate> controls,
                                         QSize baseUnits);

// A static text's text: '&' is a mnemonic where the label has a control to focus, else only
// dropped; CtlStyle::NoPrefix shows it as it is. A word too wide for the label (a path) is
// shown broken over lines rather than cut off.
void SetStaticText(QLabel* label, const QString& text, unsigned style);

}  // namespace platform
