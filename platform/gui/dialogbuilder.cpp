#include "platform/gui/dialogbuilder.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/gui/bitmapbutton.h"

namespace platform {

namespace {

QString fromUtf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

// A static text shows '&' as a mnemonic marker: with a control to focus it is Qt's mnemonic,
// without one the marker is only dropped ("&&" stays one '&').
QString withoutMnemonicMarkers(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skipping the marker lets the character after it be copied whatever it is: "&Open" gives
    // "Open" and "A && B" gives "A & B". A lone '&' at the end is dropped.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    else if (text[i] == QLatin1Char('&')) continue;
    shown += text[i];
  }
  return shown;
}

constexpr QChar kBreakOpportunity(0x200B);  // zero width space

// A label breaks its lines between words only, so a word wider than the label (a path, mostly)
// would be cut at its right edge: it may break after its separators, and a part still too wide
// anywhere. Words that fit are left as they are.
QString breakableWord(const QString& word, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(word) <= width) return word;
  QString afterSeparators;
  for (const QChar c : word) {
    afterSeparators += c;
    if (c == QLatin1Char('/') || c == QLatin1Char('\\')) afterSeparators += kBreakOpportunity;
  }
  QString breakable;
  for (const QString& part : afterSeparators.split(kBreakOpportunity)) {
    if (!breakable.isEmpty()) breakable += kBreakOpportunity;
    if (metrics.horizontalAdvance(part) <= width) {
      breakable += part;
      continue;
    }
    for (qsizetype i = 0; i < part.size(); ++i) {
      if (i > 0 && !part[i].isLowSurrogate()) breakable += kBreakOpportunity;
      breakable += part[i];
    }
  }
  return breakable;
}

QString breakableText(const QString& text, const QLabel* label) {
  const int width = label->contentsRect().width();
  if (!label->wordWrap() || width <= 0) return text;
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    QStringList words = line.split(QLatin1Char(' '));
    for (QString& word : words) word = breakableWord(word, label->fontMetrics(), width);
    line = words.join(QLatin1Char(' '));
  }
  return lines.join(QLatin1Char('\n'));
}

// Center wins when both styles are set, and left is the fallback.
Qt::Alignment horizontalAlignment(unsigned style) {
  if (HasStyle(style, CtlStyle::Center)) return Qt::AlignHCenter;
  if (HasStyle(style, CtlStyle::Right)) return Qt::AlignRight;
  return Qt::AlignLeft;
}

// A group box is no parent of the controls it frames, so its mnemonic cannot focus a child of
// its own: as in a Windows dialog, it focuses the next control after it that Tab would reach.
class FramingGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return QGroupBox::event(event);
    // The focus chain is a ring, so the walk ends on coming back to this box.
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
      // The chain also holds widgets that Tab passes over, such as labels and the picture buttons.
      if (next->window() != window() || !(next->focusPolicy() & Qt::TabFocus)) continue;
      if (!next->isEnabled() || !next->isVisibleTo(window())) continue;
      next->setFocus(Qt::ShortcutFocusReason);
      break;
    }
    // The shortcut counts as handled even when no control could take the focus, so QGroupBox does
    // not act on it.
    return true;
  }
};

// Judges by kind alone, so a disabled or hidden control still counts. The picture button is listed
// because createPictureButton takes its focus away; the two must stay in step.
bool takesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
    case ControlKind::StaticText:
    case ControlKind::HorizontalLine:
    case ControlKind::VerticalLine:
    case ControlKind::Icon:
    case ControlKind::PictureButton: return false;
    default: return true;
  }
}

QWidget* createPushButton(QWidget* parent, const ControlTemplate& item, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setDefault(HasStyle(item.style, CtlStyle::DefaultButton));
  return button;
}

QWidget* createPictureButton(QWidget* parent, const ControlTemplate& item, const QString& text) {
  auto* button = new BitmapButton(item.id, text, parent);
  // A click then leaves the focus in the control where the user was working.
  button->setFocusPolicy(Qt::NoFocus);
  button->setFlat(true);
  return button;
}

QWidget* createRadioButton(QWidget* parent, const QString& text) {
  auto* radio = new QRadioButton(text, parent);
  // By default Qt makes all radio buttons under one parent exclusive, across groups. Here only the
  // group number is recorded, in BuildControls; switching the others off is not set up.
  radio->setAutoExclusive(false);  // groups follow GroupStart, not the parent
  return radio;
}

QWidget* createGroupBox(QWidget* parent, const QString& text) {
  auto* box = new FramingGroupBox(text, parent);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

// Its text is set once the control it focuses is known.
QWidget* createStaticText(QWidget* parent, const ControlTemplate& item) {
  auto* label = new QLabel(parent);
  // Keeps text that looks like markup from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(horizontalAlignment(item.style) | Qt::AlignTop);
  return label;
}

QWidget* createMultiLineEdit(QWidget* parent, const ControlTemplate& item, const QString& text) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setReadOnly(HasStyle(item.style, CtlStyle::ReadOnly));
  // Wrapping and the scroll bar are decided separately: AutoHScroll bears on the wrapping alone,
  // while the bar below follows HScroll.
  const bool wraps = !HasStyle(item.style, CtlStyle::AutoHScroll | CtlStyle::HScroll);
  edit->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  edit->setHorizontalScrollBarPolicy(HasStyle(item.style, CtlStyle::HScroll)
                                         ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(HasStyle(item.style, CtlStyle::VScroll)
                                       ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (HasStyle(item.style, CtlStyle::NoBorder)) edit->setFrameShape(QFrame::NoFrame);
  edit->setPlainText(text);
  return edit;
}

QWidget* createLineEdit(QWidget* parent, const ControlTemplate& item, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setReadOnly(HasStyle(item.style, CtlStyle::ReadOnly));
  edit->setAlignment(horizontalAlignment(item.style) | Qt::AlignVCenter);
  if (HasStyle(item.style, CtlStyle::Password)) edit->setEchoMode(QLineEdit::Password);
  edit->setFrame(!HasStyle(item.style, CtlStyle::NoBorder));
  return edit;
}

QWidget* createListBox(QWidget* parent, const ControlTemplate& item) {
  auto* list = new QListWidget(parent);
  // MultipleSel is tested first and wins over ExtendedSel; with neither, the list keeps Qt's
  // single selection.
  if (HasStyle(item.style, CtlStyle::MultipleSel))
    list->setSelectionMode(QAbstractItemView::MultiSelection);
  else if (HasStyle(item.style, CtlStyle::ExtendedSel))
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setHorizontalScrollBarPolicy(HasStyle(item.style, CtlStyle::HScroll)
                                         ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  if (HasStyle(item.style, CtlStyle::NoBorder)) list->setFrameShape(QFrame::NoFrame);
  // The view may then measure one row and use its size for the rest, so rows must not differ in
  // height.
  list->setUniformItemSizes(true);
  return list;
}

QWidget* createComboBox(QWidget* parent, const ControlTemplate& item) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(!HasStyle(item.style, CtlStyle::DropDownList));
  // Otherwise pressing Enter in an editable box would add the typed text to the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

QWidget* createLine(QWidget* parent, const ControlTemplate& item) {
  auto* line = new QFrame(parent);
  line->setFrameShape(item.kind == ControlKind::HorizontalLine ? QFrame::HLine : QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QWidget* createIcon(QWidget* parent) {
  auto* icon = new QLabel(parent);
  // The picture is the application's window icon, not one named by the template. It is copied at
  // this moment, so the window icon must be set before the dialog is built.
  icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  return icon;
}

QWidget* createWidgetOfKind(QWidget* parent, const ControlTemplate& item, const QString& text) {
  // A new control kind needs a case here, because createControl uses the returned widget at once.
  switch (item.kind) {
    case ControlKind::PushButton: return createPushButton(parent, item, text);
    case ControlKind::PictureButton: return createPictureButton(parent, item, text);
    case ControlKind::CheckBox: return new QCheckBox(text, parent);
    case ControlKind::RadioButton: return createRadioButton(parent, text);
    case ControlKind::GroupBox: return createGroupBox(parent, text);
    case ControlKind::StaticText: return createStaticText(parent, item);
    case ControlKind::Edit:
      return HasStyle(item.style, CtlStyle::MultiLine) ? createMultiLineEdit(parent, item, text)
                                                       : createLineEdit(parent, item, text);
    case ControlKind::ListBox: return createListBox(parent, item);
    case ControlKind::ComboBox: return createComboBox(parent, item);
    case ControlKind::HorizontalLine:
    case ControlKind::VerticalLine: return createLine(parent, item);
    case ControlKind::Icon: return createIcon(parent);
  }
  return nullptr;
}

QWidget* createControl(QWidget* parent, const ControlTemplate& item) {
  const QString text = fromUtf8(item.text);
  QWidget* widget = createWidgetOfKind(parent, item, text);
  // Keeps the caption as written, markers included, since a label may show a changed form of it.
  widget->setProperty(kWindowTextProperty, text);
  return widget;
}

// The right edge a control may grow to without covering another: the next control on its
// line, the inside of a group box round it, or the dialog's edge.
int freeRightEdge(const std::vector<DialogControl>& built, const DialogControl& control, int dialogWidth) {
  constexpr int kGap = 2;          // kept clear before the next control
  constexpr int kGroupFrame = 3;   // a group box's frame and the space inside it
  const QRect area = control.widget->geometry();
  int edge = dialogWidth - kGap;
  for (const DialogControl& other : built) {
    if (&other == &control) continue;
    const QRect rect = other.widget->geometry();
    if (qobject_cast<QGroupBox*>(other.widget) && rect.contains(area)) {
      edge = std::min(edge, rect.right() + 1 - kGroupFrame);
    } else if (rect.top() <= area.bottom() && rect.bottom() >= area.top() && rect.left() > area.right()) {
      edge = std::min(edge, rect.left() - kGap);
    }
  }
  return edge;
}

// A check box or radio button whose text needs more room than its template gives it (the text
// comes out a little wider than the dialog font's base units foretell, as at some scales)
// grows to the right into the free space beside it; it keeps its place.
void widenToFitTexts(const std::vector<DialogControl>& built, int dialogWidth) {
  for (const DialogControl& control : built) {
    QWidget* widget = control.widget;
    if (!qobject_cast<QRadioButton*>(widget) && !qobject_cast<QCheckBox*>(widget)) continue;
    const QRect area = widget->geometry();
    const int wanted = widget->sizeHint().width();
    if (wanted <= area.width()) continue;
    const int right = std::min(area.left() + wanted, freeRightEdge(built, control, dialogWidth));
    if (right > area.left() + area.width()) widget->setGeometry(area.adjusted(0, 0, right - area.left() - area.width(), 0));
  }
}

}  // namespace

void SetStaticText(QLabel* label, const QString& text, unsigned style) {
  label->setProperty(kWindowTextProperty, text);
  if (HasStyle(style, CtlStyle::NoPrefix)) {
    label->setText(breakableText(text, label));
  } else if (label->buddy()) {
    label->setText(text);  // a control's short name, its mnemonic kept whole
  } else {
    label->setText(breakableText(withoutMnemonicMarkers(text), label));
  }
}

std::vector<DialogControl> BuildControls(QWidget* parent, std::span<const ControlTemplate> controls,
                                         QSize baseUnits) {
  std::vector<DialogControl> built;
  int radioGroup = 0;
  for (const ControlTemplate& item : controls) {
    if (HasStyle(item.style, CtlStyle::GroupStart)) ++radioGroup;
    QWidget* widget = createControl(parent, item);
    const QRect area = MapDialogRect(QRect(item.x, item.y, item.width, item.height), baseUnits);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // A combo box's height in a template is that of its dropped-down list.
      const int closedHeight = combo->sizeHint().height();
      combo->setGeometry(area.x(), area.y(), area.width(), closedHeight);
      combo->setMaxVisibleItems(
          std::max(1, (area.height() - closedHeight) / combo->fontMetrics().height()));
    } else {
      widget->setGeometry(area);
    }
    if (HasStyle(item.style, CtlStyle::Disabled)) widget->setEnabled(false);
    if (HasStyle(item.style, CtlStyle::Hidden)) widget->hide();
    built.push_back(DialogControl{item.id, widget, item.style,
                                    item.kind == ControlKind::RadioButton ? radioGroup : -1});
  }
  widenToFitTexts(built, parent->width());
  // A static text's mnemonic focuses the control after it, as in a Windows dialog.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::StaticText) continue;
    auto* text = static_cast<QLabel*>(built[i].widget);
    for (std::size_t next = i + 1; next < controls.size(); ++next) {
      if (!takesFocus(controls[next].kind)) continue;
      if (!HasStyle(controls[i].style, CtlStyle::NoPrefix)) text->setBuddy(built[next].widget);
      break;
    }
    SetStaticText(text, fromUtf8(controls[i].text), controls[i].style);
  }
  return built;
}

}  // namespace platform
