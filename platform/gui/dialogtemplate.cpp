#include "platform/gui/dialogtemplate.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>

#include "platform/core/dostime.h"
#include "platform/gui/bitmapbutton.h"

namespace platform {

namespace {

// The text a control was given, '&' markers included, as GetDlgItemText returns it.
constexpr const char* kWindowTextProperty = "pilvikkoWindowText";

QString fromUtf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

bool hasStyle(unsigned style, unsigned bit) { return (style & bit) != 0; }

// A static text shows '&' as a mnemonic marker: with a control to focus it is Qt's mnemonic,
// without one the marker is only dropped ("&&" stays one '&').
QString withoutMnemonicMarkers(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    else if (text[i] == QLatin1Char('&')) continue;
    shown += text[i];
  }
  return shown;
}

void setLabelText(QLabel* label, const QString& text, unsigned style) {
  label->setProperty(kWindowTextProperty, text);
  if (hasStyle(style, CtlStyle::NoPrefix)) {
    label->setText(text);
  } else if (label->buddy()) {
    label->setText(text);
  } else {
    label->setText(withoutMnemonicMarkers(text));
  }
}

Qt::Alignment horizontalAlignment(unsigned style) {
  if (hasStyle(style, CtlStyle::Center)) return Qt::AlignHCenter;
  if (hasStyle(style, CtlStyle::Right)) return Qt::AlignRight;
  return Qt::AlignLeft;
}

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

bool startsWithIgnoringCase(const QString& text, const QString& prefix) {
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

// The first index after `start` (from the top when start is -1) whose text begins with
// `prefix`, wrapping around once; -1 when none does.
template <class TextAt>
int findFromAfter(int count, int start, const QString& prefix, TextAt textAt) {
  if (start < -1 || start >= count) start = -1;
  for (int step = 1; step <= count; ++step) {
    const int index = (start + step) % count;
    if (startsWithIgnoringCase(textAt(index), prefix)) return index;
  }
  return LB_ERR;
}

// The Win16 rule: blanks around an optional minus sign and digits; the value must fit 16 bits.
bool parseDialogInt(const std::string& text, bool isSigned, int& value) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  bool negative = false;
  if (isSigned && text[i] == '-') {
    negative = true;
    ++i;
  }
  const std::size_t digitsBegin = i;
  long magnitude = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > 65535) return false;
    ++i;
  }
  if (i == digitsBegin || text.find_first_not_of(' ', i) != std::string::npos) return false;
  const long result = negative ? -magnitude : magnitude;
  if (isSigned ? (result < -32768 || result > 32767) : result > 65535) return false;
  value = static_cast<int>(result);
  return true;
}

}  // namespace

QFont DialogFont() {
  // The dialogs were laid out in the 8 x 16 base units of the Windows system font; this size
  // of the package's sans-serif font comes nearest (8 x 15), so texts fit their controls.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  return font;
}

QSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The Windows way of averaging: the 52 letters' width over 26, rounded half up.
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const QRect& dialogUnits, QSize baseUnits) {
  // MulDiv rounding, as MapDialogRect does.
  auto scale = [](int value, int base, int divisor) {
    const long product = static_cast<long>(value) * base;
    return static_cast<int>((product + (product >= 0 ? divisor / 2 : -divisor / 2)) / divisor);
  };
  return {scale(dialogUnits.x(), baseUnits.width(), 4), scale(dialogUnits.y(), baseUnits.height(), 8),
          scale(dialogUnits.width(), baseUnits.width(), 4),
          scale(dialogUnits.height(), baseUnits.height(), 8)};
}

TemplateDialog::TemplateDialog(QWidget* owner, const DialogTemplate& dialog)
    : QDialog(owner ? owner->window() : nullptr) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (hasStyle(dialog.style, DlgStyle::Caption)) flags |= Qt::WindowTitleHint;
  else flags |= Qt::FramelessWindowHint;
  if (hasStyle(dialog.style, DlgStyle::SystemMenu))
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (hasStyle(dialog.style, DlgStyle::MinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(fromUtf8(dialog.caption));
  setFont(DialogFont());
  baseUnits_ = DialogBaseUnits(font());
  const QRect frame = mapDialogRect(QRect(0, 0, dialog.width, dialog.height));
  setFixedSize(frame.size());
  buildControls(dialog.controls);
  placeRelativeToOwner(owner, QPoint(dialog.x, dialog.y));
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::placeRelativeToOwner(QWidget* owner, QPoint dialogUnits) {
  const QRect offset = mapDialogRect(QRect(dialogUnits, QSize(0, 0)));
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  QPoint origin = owner ? owner->window()->mapToGlobal(QPoint(0, 0)) : available.topLeft();
  QPoint position = origin + offset.topLeft();
  // Kept on the screen: an owner near the edge must not push its dialog out of reach.
  if (!available.isEmpty()) {
    position.setX(std::clamp(position.x(), available.left(),
                             std::max(available.left(), available.right() - width())));
    position.setY(std::clamp(position.y(), available.top(),
                             std::max(available.top(), available.bottom() - height())));
  }
  move(position);
}

void TemplateDialog::buildControls(std::span<const ControlTemplate> controls) {
  int radioGroup = 0;
  for (const ControlTemplate& item : controls) {
    if (hasStyle(item.style, CtlStyle::GroupStart)) ++radioGroup;
    QWidget* widget = createControl(item);
    const QRect area = mapDialogRect(QRect(item.x, item.y, item.width, item.height));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // A combo box's height in a template is that of its dropped-down list.
      const int closedHeight = combo->sizeHint().height();
      combo->setGeometry(area.x(), area.y(), area.width(), closedHeight);
      combo->setMaxVisibleItems(
          std::max(1, (area.height() - closedHeight) / combo->fontMetrics().height()));
    } else {
      widget->setGeometry(area);
    }
    if (hasStyle(item.style, CtlStyle::Disabled)) widget->setEnabled(false);
    if (hasStyle(item.style, CtlStyle::Hidden)) widget->hide();
    controls_.push_back(Control{item.id, widget, item.style,
                                item.kind == ControlKind::RadioButton ? radioGroup : -1});
  }
  // A static text's mnemonic focuses the control after it, as in a Windows dialog.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::StaticText) continue;
    auto* text = static_cast<QLabel*>(controls_[i].widget);
    for (std::size_t next = i + 1; next < controls.size(); ++next) {
      if (!takesFocus(controls[next].kind)) continue;
      if (!hasStyle(controls[i].style, CtlStyle::NoPrefix)) text->setBuddy(controls_[next].widget);
      break;
    }
    setLabelText(text, fromUtf8(controls[i].text), controls[i].style);
  }
  for (const Control& control : controls_) connectNotifications(control);
}

QWidget* TemplateDialog::createControl(const ControlTemplate& item) {
  const QString text = fromUtf8(item.text);
  QWidget* widget = nullptr;
  switch (item.kind) {
    case ControlKind::PushButton: {
      auto* button = new QPushButton(text, this);
      button->setDefault(hasStyle(item.style, CtlStyle::DefaultButton));
      widget = button;
      break;
    }
    case ControlKind::PictureButton: {
      auto* button = new BitmapButton(item.id, text, this);
      button->setFocusPolicy(Qt::NoFocus);
      button->setFlat(true);
      widget = button;
      break;
    }
    case ControlKind::CheckBox: widget = new QCheckBox(text, this); break;
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(text, this);
      radio->setAutoExclusive(false);  // groups follow GroupStart, not the parent
      widget = radio;
      break;
    }
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(text, this);
      box->setFocusPolicy(Qt::NoFocus);
      widget = box;
      break;
    }
    case ControlKind::StaticText: {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(horizontalAlignment(item.style) | Qt::AlignTop);
      widget = label;  // its text is set once the control it focuses is known
      break;
    }
    case ControlKind::Edit: {
      if (hasStyle(item.style, CtlStyle::MultiLine)) {
        auto* edit = new QPlainTextEdit(this);
        edit->setReadOnly(hasStyle(item.style, CtlStyle::ReadOnly));
        const bool wraps = !hasStyle(item.style, CtlStyle::AutoHScroll | CtlStyle::HScroll);
        edit->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        edit->setHorizontalScrollBarPolicy(hasStyle(item.style, CtlStyle::HScroll)
                                               ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(hasStyle(item.style, CtlStyle::VScroll)
                                             ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        if (hasStyle(item.style, CtlStyle::NoBorder)) edit->setFrameShape(QFrame::NoFrame);
        edit->setPlainText(text);
        widget = edit;
      } else {
        auto* edit = new QLineEdit(text, this);
        edit->setReadOnly(hasStyle(item.style, CtlStyle::ReadOnly));
        edit->setAlignment(horizontalAlignment(item.style) | Qt::AlignVCenter);
        if (hasStyle(item.style, CtlStyle::Password)) edit->setEchoMode(QLineEdit::Password);
        edit->setFrame(!hasStyle(item.style, CtlStyle::NoBorder));
        widget = edit;
      }
      break;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(this);
      if (hasStyle(item.style, CtlStyle::MultipleSel))
        list->setSelectionMode(QAbstractItemView::MultiSelection);
      else if (hasStyle(item.style, CtlStyle::ExtendedSel))
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      list->setHorizontalScrollBarPolicy(hasStyle(item.style, CtlStyle::HScroll)
                                             ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      if (hasStyle(item.style, CtlStyle::NoBorder)) list->setFrameShape(QFrame::NoFrame);
      list->setUniformItemSizes(true);
      widget = list;
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(this);
      combo->setEditable(!hasStyle(item.style, CtlStyle::DropDownList));
      combo->setInsertPolicy(QComboBox::NoInsert);
      widget = combo;
      break;
    }
    case ControlKind::HorizontalLine:
    case ControlKind::VerticalLine: {
      auto* line = new QFrame(this);
      line->setFrameShape(item.kind == ControlKind::HorizontalLine ? QFrame::HLine : QFrame::VLine);
      line->setFrameShadow(QFrame::Sunken);
      widget = line;
      break;
    }
    case ControlKind::Icon: {
      auto* icon = new QLabel(this);
      icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
      widget = icon;
      break;
    }
  }
  widget->setProperty(kWindowTextProperty, text);
  return widget;
}

void TemplateDialog::connectNotifications(const Control& control) {
  const int id = control.id;
  QWidget* widget = control.widget;
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    const std::size_t index = &control - controls_.data();
    connect(radio, &QRadioButton::clicked, this, [this, index] {
      onRadioClicked(controls_[index]);
      command(controls_[index].id, BN_CLICKED);
    });
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    connect(button, &QAbstractButton::clicked, this, [this, id] { command(id, BN_CLICKED); });
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (!hasStyle(control.style, CtlStyle::Notify)) return;
    connect(list, &QListWidget::itemSelectionChanged, this, [this, id] { command(id, LBN_SELCHANGE); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, id] { command(id, LBN_DBLCLK); });
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    connect(combo, &QComboBox::activated, this, [this, id] { command(id, CBN_SELCHANGE); });
    if (combo->isEditable())
      connect(combo, &QComboBox::editTextChanged, this, [this, id] { command(id, CBN_EDITCHANGE); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    connect(edit, &QLineEdit::textChanged, this, [this, id] { command(id, EN_CHANGE); });
  } else if (auto* multiline = qobject_cast<QPlainTextEdit*>(widget)) {
    connect(multiline, &QPlainTextEdit::textChanged, this, [this, id] { command(id, EN_CHANGE); });
  }
}

void TemplateDialog::onRadioClicked(const Control& clicked) {
  for (const Control& other : controls_) {
    if (other.radioGroup != clicked.radioGroup) continue;
    static_cast<QRadioButton*>(other.widget)->setChecked(&other == &clicked);
  }
}

int TemplateDialog::execute() {
  // Modal to the owner's window only, as a Windows dialog disables just its owner; an
  // ownerless dialog blocks nothing by itself.
  setWindowModality(Qt::WindowModal);
  return exec();
}

void TemplateDialog::showModeless() {
  modeless_ = true;
  show();
}

void TemplateDialog::endDialog(int result) {
  done(result);
  if (modeless_) deleteLater();
}

void TemplateDialog::command(int id, int) {
  if (id == IDOK || id == IDCANCEL) endDialog(id);
}

void TemplateDialog::setVisible(bool visible) {
  if (visible && !setUp_) {
    setUp_ = true;
    setupWindow();
  }
  QDialog::setVisible(visible);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~Qt::KeypadModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const int id = enterCommandId();
      if (id != 0) command(id, BN_CLICKED);
      else QApplication::beep();
      break;
    }
    case Qt::Key_Escape: command(IDCANCEL, BN_CLICKED); break;
    default: QDialog::keyPressEvent(event); break;
  }
}

void TemplateDialog::reject() { command(IDCANCEL, BN_CLICKED); }

int TemplateDialog::enterCommandId() const {
  // A focused push button has taken Enter itself; otherwise the default push button answers,
  // and a disabled default answers nothing.
  for (const Control& control : controls_) {
    if (!hasStyle(control.style, CtlStyle::DefaultButton)) continue;
    return control.widget->isEnabled() ? control.id : 0;
  }
  return IDOK;
}

const TemplateDialog::Control* TemplateDialog::findControl(int id) const {
  for (const Control& control : controls_)
    if (control.id == id) return &control;
  return nullptr;
}

unsigned TemplateDialog::styleOf(int id) const {
  const Control* control = findControl(id);
  return control ? control->style : 0;
}

QWidget* TemplateDialog::control(int id) const {
  const Control* control = findControl(id);
  return control ? control->widget : nullptr;
}

QAbstractButton* TemplateDialog::button(int id) const { return controlAs<QAbstractButton>(id); }
QLineEdit* TemplateDialog::lineEdit(int id) const { return controlAs<QLineEdit>(id); }
QPlainTextEdit* TemplateDialog::multiLineEdit(int id) const { return controlAs<QPlainTextEdit>(id); }
QListWidget* TemplateDialog::listBox(int id) const { return controlAs<QListWidget>(id); }
QComboBox* TemplateDialog::comboBox(int id) const { return controlAs<QComboBox>(id); }
QLabel* TemplateDialog::label(int id) const { return controlAs<QLabel>(id); }

void TemplateDialog::SetDlgItemText(int id, const char* utf8) {
  QWidget* widget = control(id);
  if (!widget) return;
  const QString text = fromUtf8(utf8);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    setLabelText(label, text, styleOf(id));
    return;
  }
  widget->setProperty(kWindowTextProperty, text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  } else if (auto* multiline = qobject_cast<QPlainTextEdit*>(widget)) {
    // Windows edits break lines at CR LF; text from files may have bare LFs or CRs too.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QSignalBlocker quiet(multiline);  // a multi-line edit reports only the user's changes
    multiline->setPlainText(lines);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) combo->setEditText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    box->setTitle(text);
  }
}

std::string TemplateDialog::GetDlgItemText(int id) const {
  QWidget* widget = control(id);
  if (!widget) return {};
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) return edit->toPlainText().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  return widget->property(kWindowTextProperty).toString().toStdString();
}

void TemplateDialog::SetDlgItemInt(int id, int value, bool isSigned) {
  const std::string text = isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value));
  SetDlgItemText(id, text.c_str());
}

int TemplateDialog::GetDlgItemInt(int id, bool* ok, bool isSigned) const {
  int value = 0;
  const bool parsed = control(id) && parseDialogInt(GetDlgItemText(id), isSigned, value);
  if (ok) *ok = parsed;
  return parsed ? value : 0;
}

void TemplateDialog::CheckDlgButton(int id, int check) {
  if (auto* button = this->button(id)) button->setChecked(check != BST_UNCHECKED);
}

int TemplateDialog::IsDlgButtonChecked(int id) const {
  auto* button = this->button(id);
  return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void TemplateDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (const Control& control : controls_) {
    if (control.id < firstId || control.id > lastId) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(control.widget))
      button->setChecked(control.id == checkId);
  }
}

void TemplateDialog::EnableDlgItem(int id, bool enable) {
  if (QWidget* widget = control(id)) widget->setEnabled(enable);
}

bool TemplateDialog::IsDlgItemEnabled(int id) const {
  QWidget* widget = control(id);
  return widget && widget->isEnabled();
}

void TemplateDialog::ShowDlgItem(int id, bool show) {
  if (QWidget* widget = control(id)) widget->setVisible(show);
}

void TemplateDialog::SetDlgItemFocus(int id) {
  if (QWidget* widget = control(id)) widget->setFocus(Qt::OtherFocusReason);
}

void TemplateDialog::LimitDlgItemText(int id, int maxCharacters) {
  if (auto* edit = lineEdit(id)) edit->setMaxLength(maxCharacters);
}

void TemplateDialog::ListResetContent(int id) {
  if (auto* list = listBox(id)) {
    const QSignalBlocker quiet(list);
    list->clear();
  }
}

int TemplateDialog::ListAddString(int id, const std::string& text) {
  auto* list = listBox(id);
  if (!list) return LB_ERR;
  int index = list->count();
  if (hasStyle(styleOf(id), CtlStyle::Sorted)) {
    const QString entry = QString::fromStdString(text);
    index = 0;
    while (index < list->count() &&
           QString::compare(list->item(index)->text(), entry, Qt::CaseInsensitive) <= 0)
      ++index;
  }
  return ListInsertString(id, index, text);
}

int TemplateDialog::ListInsertString(int id, int index, const std::string& text) {
  auto* list = listBox(id);
  if (!list || index > list->count()) return LB_ERR;
  if (index < 0) index = list->count();
  const QSignalBlocker quiet(list);
  list->insertItem(index, QString::fromStdString(text));
  return index;
}

int TemplateDialog::ListDeleteString(int id, int index) {
  auto* list = listBox(id);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  const QSignalBlocker quiet(list);
  delete list->takeItem(index);
  return list->count();
}

int TemplateDialog::ListGetCount(int id) const {
  auto* list = listBox(id);
  return list ? list->count() : LB_ERR;
}

std::string TemplateDialog::ListGetText(int id, int index) const {
  auto* list = listBox(id);
  if (!list || index < 0 || index >= list->count()) return {};
  return list->item(index)->text().toStdString();
}

int TemplateDialog::ListSetCurSel(int id, int index) {
  auto* list = listBox(id);
  if (!list) return LB_ERR;
  const QSignalBlocker quiet(list);
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    return LB_ERR;
  }
  list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(index));
  return index;
}

int TemplateDialog::ListGetCurSel(int id) const {
  auto* list = listBox(id);
  if (!list) return LB_ERR;
  if (list->selectionMode() != QAbstractItemView::SingleSelection) return list->currentRow();
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? LB_ERR : list->row(selected.front());
}

int TemplateDialog::ListSetSel(int id, bool select, int index) {
  auto* list = listBox(id);
  if (!list || index >= list->count()) return LB_ERR;
  const QSignalBlocker quiet(list);
  if (index < 0) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(select);
  } else {
    list->item(index)->setSelected(select);
  }
  return 0;
}

bool TemplateDialog::ListGetSel(int id, int index) const {
  auto* list = listBox(id);
  return list && index >= 0 && index < list->count() && list->item(index)->isSelected();
}

int TemplateDialog::ListGetSelCount(int id) const {
  auto* list = listBox(id);
  return list ? static_cast<int>(list->selectedItems().size()) : LB_ERR;
}

int TemplateDialog::ListSetCaretIndex(int id, int index) {
  auto* list = listBox(id);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  const QSignalBlocker quiet(list);
  list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
  list->scrollToItem(list->item(index));
  return 0;
}

int TemplateDialog::ListFindString(int id, int start, const std::string& prefix) const {
  auto* list = listBox(id);
  if (!list) return LB_ERR;
  return findFromAfter(list->count(), start, QString::fromStdString(prefix),
                       [list](int i) { return list->item(i)->text(); });
}

void TemplateDialog::ComboResetContent(int id) {
  if (auto* combo = comboBox(id)) {
    const QSignalBlocker quiet(combo);
    combo->clear();
  }
}

int TemplateDialog::ComboAddString(int id, const std::string& text) {
  auto* combo = comboBox(id);
  if (!combo) return LB_ERR;
  const QString entry = QString::fromStdString(text);
  int index = combo->count();
  if (hasStyle(styleOf(id), CtlStyle::Sorted)) {
    index = 0;
    while (index < combo->count() &&
           QString::compare(combo->itemText(index), entry, Qt::CaseInsensitive) <= 0)
      ++index;
  }
  const QSignalBlocker quiet(combo);
  const bool wasEmpty = combo->currentIndex() < 0;
  combo->insertItem(index, entry);
  // Adding never selects: a Windows combo box shows nothing until told what to select.
  if (wasEmpty) combo->setCurrentIndex(-1);
  return index;
}

int TemplateDialog::ComboGetCount(int id) const {
  auto* combo = comboBox(id);
  return combo ? combo->count() : LB_ERR;
}

std::string TemplateDialog::ComboGetLBText(int id, int index) const {
  auto* combo = comboBox(id);
  if (!combo || index < 0 || index >= combo->count()) return {};
  return combo->itemText(index).toStdString();
}

int TemplateDialog::ComboSetCurSel(int id, int index) {
  auto* combo = comboBox(id);
  if (!combo) return LB_ERR;
  const QSignalBlocker quiet(combo);
  if (index < 0 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    return LB_ERR;
  }
  combo->setCurrentIndex(index);
  return index;
}

int TemplateDialog::ComboGetCurSel(int id) const {
  auto* combo = comboBox(id);
  return combo ? combo->currentIndex() : LB_ERR;
}

int TemplateDialog::ComboSelectString(int id, int start, const std::string& prefix) {
  auto* combo = comboBox(id);
  if (!combo) return LB_ERR;
  const int index = findFromAfter(combo->count(), start, QString::fromStdString(prefix),
                                  [combo](int i) { return combo->itemText(i); });
  if (index != LB_ERR) ComboSetCurSel(id, index);
  return index;
}

int TemplateDialog::ComboDir(int id, const std::string& pattern) {
  if (!comboBox(id)) return LB_ERR;
  const std::string slashed = ToSlashes(pattern);
  const std::size_t slash = slashed.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slashed.substr(0, slash);
  std::string wildcard = slash == std::string::npos ? slashed : slashed.substr(slash + 1);
  if (wildcard == "*.*") wildcard = "*";  // the DOS "every file", with or without extension
  QDir dir(QString::fromStdString(ResolveCaseInsensitive(directory)));
  dir.setNameFilters({QString::fromStdString(wildcard)});
  dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  int last = LB_ERR;
  for (const QString& name : dir.entryList()) last = ComboAddString(id, name.toStdString());
  return last;
}

}  // namespace platform
