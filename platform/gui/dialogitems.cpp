/*
 * Looks a control up by id in `controls_`, casts its widget to the Qt class an operation needs,
 * and carries a Windows dialog call out on it. The list and combo operations share two index
 * searches, one for prefixes and one for sorted insertion, which read entries through a callable
 * so both widget classes can use them. A missing id or a widget of another class is no error:
 * setters do nothing, and queries give LB_ERR, an empty string, false or 0. List and combo changes
 * made here run with the widget's signals blocked, so they don't look like user actions.
 */
#include "platform/gui/dialogitems.h"

#include <cctype>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "platform/core/paths.h"

namespace platform {

namespace {

QString fromUtf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

bool startsWithIgnoringCase(const QString& text, const QString& prefix) {
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

// The first index after `start` (from the top when start is -1) whose text begins with
// `prefix`, wrapping around once; -1 when none does.
template <class TextAt>
int findFromAfter(int count, int start, const QString& prefix, TextAt textAt) {
  // An out-of-range start means a search from the top. With 5 entries and start 3 the order is 4,
  // 0, 1, 2, 3, so the start entry itself is tried last. With no entries the loop never runs, and
  // the modulo by zero is never reached.
  if (start < -1 || start >= count) start = -1;
  for (int step = 1; step <= count; ++step) {
    const int index = (start + step) % count;
    if (startsWithIgnoringCase(textAt(index), prefix)) return index;
  }
  return LB_ERR;
}

// Where a sorted list box or combo box puts `entry`: after every item that sorts before it or
// equal to it without regard to case, so that equal names stay in the order they were added.
template <class TextAt>
int sortedPosition(int count, const QString& entry, TextAt textAt) {
  // Relies on the entries being in order already, as it stops at the first greater one. Adding
  // "beta" to "alpha", "Beta", "gamma" passes the first two and gives 2.
  int index = 0;
  while (index < count && QString::compare(textAt(index), entry, Qt::CaseInsensitive) <= 0) ++index;
  return index;
}

// The Win16 rule: blanks around an optional minus sign and digits; the value must fit 16 bits.
bool parseDialogInt(const std::string& text, bool isSigned, int& value) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  bool negative = false;
  // Without isSigned a minus sign is not consumed, so the digit check below rejects it. No blank
  // may stand between sign and digits: "- 5" fails.
  if (isSigned && text[i] == '-') {
    negative = true;
    ++i;
  }
  const std::size_t digitsBegin = i;
  long magnitude = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Stopping here keeps a long run of digits from overflowing `magnitude`; the exact range is
    // checked once the sign is known.
    if (magnitude > 65535) return false;
    ++i;
  }
  // Rejects text without digits, such as "-", and anything but blanks after them, such as "12a".
  if (i == digitsBegin || text.find_first_not_of(' ', i) != std::string::npos) return false;
  const long result = negative ? -magnitude : magnitude;
  // The signed range is lopsided, so it is tested after negation: "-32768" passes, "32768" passes
  // only as unsigned. `value` is written only on success.
  if (isSigned ? (result < -32768 || result > 32767) : result > 65535) return false;
  value = static_cast<int>(result);
  return true;
}

}  // namespace

// The result points into `controls_`, so it must not be kept across a change to that vector.
const DialogControl* DialogItems::findControl(int id) const {
  for (const DialogControl& control : controls_)
    if (control.id == id) return &control;
  return nullptr;
}

unsigned DialogItems::styleOf(int id) const {
  const DialogControl* control = findControl(id);
  return control ? control->style : 0;
}

QWidget* DialogItems::control(int id) const {
  const DialogControl* control = findControl(id);
  return control ? control->widget : nullptr;
}

// These accessors give null both for an unknown id and for a control of another class, so one null
// test covers both cases.
QAbstractButton* DialogItems::button(int id) const { return controlAs<QAbstractButton>(id); }
QLineEdit* DialogItems::lineEdit(int id) const { return controlAs<QLineEdit>(id); }
QPlainTextEdit* DialogItems::multiLineEdit(int id) const { return controlAs<QPlainTextEdit>(id); }
QListWidget* DialogItems::listBox(int id) const { return controlAs<QListWidget>(id); }
QComboBox* DialogItems::comboBox(int id) const { return controlAs<QComboBox>(id); }
QLabel* DialogItems::label(int id) const { return controlAs<QLabel>(id); }

void DialogItems::SetDlgItemText(int id, const char* utf8) {
  QWidget* widget = control(id);
  if (!widget) return;
  const QString text = fromUtf8(utf8);
  // Labels leave early because SetStaticText needs the style to decide what an '&' means.
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    SetStaticText(label, text, styleOf(id));
    return;
  }
  // Buttons and group boxes are read back from this property by GetDlgItemText, so it has to be
  // set along with the visible text.
  widget->setProperty(kWindowTextProperty, text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  } else if (auto* multiline = qobject_cast<QPlainTextEdit*>(widget)) {
    // Windows edits break lines at CR LF; text from files may have bare LFs or CRs too.
    QString lines = text;
    // CR LF pairs go first; replacing lone CRs first would turn one break into two. "a\r\nb\rc"
    // becomes three lines.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QSignalBlocker quiet(multiline);  // a multi-line edit reports only the user's changes
    multiline->setPlainText(lines);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // A combo box without an editable field keeps its selection here, and GetDlgItemText goes on
    // returning the selected entry.
    if (combo->isEditable()) combo->setEditText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    box->setTitle(text);
  }
}

std::string DialogItems::GetDlgItemText(int id) const {
  QWidget* widget = control(id);
  if (!widget) return {};
  // Edits and combo boxes are asked directly, since the user may have changed them after the last
  // SetDlgItemText. Lines of a multi-line edit come back separated by a bare LF.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) return edit->toPlainText().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  return widget->property(kWindowTextProperty).toString().toStdString();
}

void DialogItems::SetDlgItemInt(int id, int value, bool isSigned) {
  // The cast makes a negative value wrap when unsigned is asked for, so the text never has a minus
  // sign.
  const std::string text = isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value));
  SetDlgItemText(id, text.c_str());
}

int DialogItems::GetDlgItemInt(int id, bool* ok, bool isSigned) const {
  int value = 0;
  // The control is tested first, so a missing one reports failure through `ok`. Callers that must
  // tell a real 0 from a failure need `ok`, as both return 0.
  const bool parsed = control(id) && parseDialogInt(GetDlgItemText(id), isSigned, value);
  if (ok) *ok = parsed;
  return parsed ? value : 0;
}

void DialogItems::CheckDlgButton(int id, int check) {
  // Any nonzero state counts as checked.
  if (auto* button = this->button(id)) button->setChecked(check != BST_UNCHECKED);
}

int DialogItems::IsDlgButtonChecked(int id) const {
  auto* button = this->button(id);
  return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void DialogItems::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (const DialogControl& control : controls_) {
    // The range is one of id values, not of positions in the template. If `checkId` lies outside
    // it, no button gets checked.
    if (control.id < firstId || control.id > lastId) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(control.widget))
      button->setChecked(control.id == checkId);
  }
}

void DialogItems::EnableDlgItem(int id, bool enable) {
  if (QWidget* widget = control(id)) widget->setEnabled(enable);
}

bool DialogItems::IsDlgItemEnabled(int id) const {
  QWidget* widget = control(id);
  // Also false while a parent widget is disabled, since Qt counts that in isEnabled.
  return widget && widget->isEnabled();
}

void DialogItems::ShowDlgItem(int id, bool show) {
  if (QWidget* widget = control(id)) widget->setVisible(show);
}

void DialogItems::SetDlgItemFocus(int id) {
  if (QWidget* widget = control(id)) widget->setFocus(Qt::OtherFocusReason);
}

void DialogItems::LimitDlgItemText(int id, int maxCharacters) {
  // Affects single-line edits only; Qt also cuts text already longer than the new limit.
  if (auto* edit = lineEdit(id)) edit->setMaxLength(maxCharacters);
}

void DialogItems::ListResetContent(int id) {
  if (auto* list = listBox(id)) {
    const QSignalBlocker quiet(list);
    list->clear();
  }
}

int DialogItems::ListAddString(int id, const std::string& text) {
  auto* list = listBox(id);
  if (!list) return LB_ERR;
  // The sorted place is computed here and then passed on, so ListInsertString itself puts a line
  // wherever it is told, even in a sorted list.
  const int index = HasStyle(styleOf(id), CtlStyle::Sorted)
                        ? sortedPosition(list->count(), QString::fromStdString(text),
                                         [list](int i) { return list->item(i)->text(); })
                        : list->count();
  return ListInsertString(id, index, text);
}

int DialogItems::ListInsertString(int id, int index, const std::string& text) {
  auto* list = listBox(id);
  // An index equal to the count is valid and appends; a negative one is turned into the count
  // below.
  if (!list || index > list->count()) return LB_ERR;
  if (index < 0) index = list->count();
  const QSignalBlocker quiet(list);
  list->insertItem(index, QString::fromStdString(text));
  return index;
}

int DialogItems::ListDeleteString(int id, int index) {
  auto* list = listBox(id);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  const QSignalBlocker quiet(list);
  // takeItem hands the item over to the caller, so it must be deleted here.
  delete list->takeItem(index);
  return list->count();
}

int DialogItems::ListGetCount(int id) const {
  auto* list = listBox(id);
  return list ? list->count() : LB_ERR;
}

std::string DialogItems::ListGetText(int id, int index) const {
  auto* list = listBox(id);
  if (!list || index < 0 || index >= list->count()) return {};
  return list->item(index)->text().toStdString();
}

int DialogItems::ListSetCurSel(int id, int index) {
  auto* list = listBox(id);
  if (!list) return LB_ERR;
  const QSignalBlocker quiet(list);
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    // Clearing the selection leaves Qt's current row in place, so that is reset separately.
    list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    return LB_ERR;
  }
  list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(index));
  return index;
}

int DialogItems::ListGetCurSel(int id) const {
  auto* list = listBox(id);
  if (!list) return LB_ERR;
  // In the multiple-selection modes the answer is the caret row, selected or not. A
  // single-selection list can have a current row with nothing selected, so there the selection
  // itself is asked.
  if (list->selectionMode() != QAbstractItemView::SingleSelection) return list->currentRow();
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? LB_ERR : list->row(selected.front());
}

int DialogItems::ListSetSel(int id, bool select, int index) {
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

bool DialogItems::ListGetSel(int id, int index) const {
  auto* list = listBox(id);
  return list && index >= 0 && index < list->count() && list->item(index)->isSelected();
}

int DialogItems::ListGetSelCount(int id) const {
  auto* list = listBox(id);
  return list ? static_cast<int>(list->selectedItems().size()) : LB_ERR;
}

int DialogItems::ListSetCaretIndex(int id, int index) {
  auto* list = listBox(id);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  const QSignalBlocker quiet(list);
  // NoUpdate moves the caret without changing which lines are selected.
  list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
  list->scrollToItem(list->item(index));
  return 0;
}

int DialogItems::ListFindString(int id, int start, const std::string& prefix) const {
  auto* list = listBox(id);
  if (!list) return LB_ERR;
  return findFromAfter(list->count(), start, QString::fromStdString(prefix),
                       [list](int i) { return list->item(i)->text(); });
}

void DialogItems::ComboResetContent(int id) {
  if (auto* combo = comboBox(id)) {
    const QSignalBlocker quiet(combo);
    combo->clear();
  }
}

int DialogItems::ComboAddString(int id, const std::string& text) {
  auto* combo = comboBox(id);
  if (!combo) return LB_ERR;
  const QString entry = QString::fromStdString(text);
  const int index = HasStyle(styleOf(id), CtlStyle::Sorted)
                        ? sortedPosition(combo->count(), entry, [combo](int i) { return combo->itemText(i); })
                        : combo->count();
  const QSignalBlocker quiet(combo);
  // True whenever nothing is selected, even if the combo box has entries. Qt selects the first
  // entry put into an empty combo box, which is undone after the insertion.
  const bool wasEmpty = combo->currentIndex() < 0;
  combo->insertItem(index, entry);
  // Adding never selects: a Windows combo box shows nothing until told what to select.
  if (wasEmpty) combo->setCurrentIndex(-1);
  return index;
}

int DialogItems::ComboGetCount(int id) const {
  auto* combo = comboBox(id);
  return combo ? combo->count() : LB_ERR;
}

std::string DialogItems::ComboGetLBText(int id, int index) const {
  auto* combo = comboBox(id);
  if (!combo || index < 0 || index >= combo->count()) return {};
  return combo->itemText(index).toStdString();
}

int DialogItems::ComboSetCurSel(int id, int index) {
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

int DialogItems::ComboGetCurSel(int id) const {
  auto* combo = comboBox(id);
  return combo ? combo->currentIndex() : LB_ERR;
}

int DialogItems::ComboSelectString(int id, int start, const std::string& prefix) {
  auto* combo = comboBox(id);
  if (!combo) return LB_ERR;
  const int index = findFromAfter(combo->count(), start, QString::fromStdString(prefix),
                                  [combo](int i) { return combo->itemText(i); });
  // ComboSetCurSel would clear the selection if given LB_ERR, so a failed search skips it and the
  // old selection stays.
  if (index != LB_ERR) ComboSetCurSel(id, index);
  return index;
}

int DialogItems::ComboDir(int id, const std::string& pattern) {
  if (!comboBox(id)) return LB_ERR;
  const std::string slashed = ToSlashes(pattern);
  const std::size_t slash = slashed.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slashed.substr(0, slash);
  std::string wildcard = slash == std::string::npos ? slashed : slashed.substr(slash + 1);
  // Qt takes the pattern literally and would miss names without a dot.
  if (wildcard == "*.*") wildcard = "*";  // the DOS "every file", with or without extension
  QDir dir(QString::fromStdString(ResolveCaseInsensitive(directory)));
  dir.setNameFilters({QString::fromStdString(wildcard)});
  dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  int last = LB_ERR;
  // Names are added to the entries already there. In a sorted combo box the result is where the
  // last name landed, not necessarily the end.
  for (const QString& name : dir.entryList()) last = ComboAddString(id, name.toStdString());
  return last;
}

}  // namespace platform
