#include "platform/gui/templatedialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>

#include "platform/gui/taskwindows.h"
#include "platform/gui/windowplacement.h"

namespace platform {

TemplateDialog::TemplateDialog(QWidget* owner, const DialogTemplate& dialog)
    : QDialog(owner ? owner->window() : nullptr) {
  // CustomizeWindowHint switches off the default title bar hints, so the frame shows just what the
  // template's style asks for.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (HasStyle(dialog.style, DlgStyle::Caption)) flags |= Qt::WindowTitleHint;
  else flags |= Qt::FramelessWindowHint;
  if (HasStyle(dialog.style, DlgStyle::SystemMenu))
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (HasStyle(dialog.style, DlgStyle::MinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromUtf8(dialog.caption ? dialog.caption : ""));
  // The font must be set before the base units are taken: they turn every template measure into
  // pixels, for the frame as for the controls.
  setFont(DialogFont());
  baseUnits_ = DialogBaseUnits(font());
  const QRect frame = mapDialogRect(QRect(0, 0, dialog.width, dialog.height));
  setFixedSize(frame.size());
  controls_ = BuildControls(this, dialog.controls, baseUnits_);
  for (const DialogControl& control : controls_) connectNotifications(control);
  // Radio buttons have a group number of zero or more; other controls are passed over.
  for (const DialogControl& control : controls_)
    if (control.radioGroup >= 0) updateRadioTabStops(control.radioGroup);
  placeRelativeToOwner(owner, QPoint(dialog.x, dialog.y));
}

TemplateDialog::~TemplateDialog() = default;

// The template's position is the dialog window's, relative to the owner's client area (to the
// screen's work area without an owner); its frame is kept on the screen, so that an owner near
// the edge does not push its dialog out of reach.
void TemplateDialog::placeRelativeToOwner(QWidget* owner, QPoint dialogUnits) {
  const QRect offset = mapDialogRect(QRect(dialogUnits, QSize(0, 0)));
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QPoint origin = owner ? owner->window()->mapToGlobal(QPoint(0, 0))
                              : (screen ? screen->availableGeometry().topLeft() : QPoint());
  PlaceWindowFrame(this, origin + offset.topLeft());
}

void TemplateDialog::growBelow(int y, int extra) {
  for (const DialogControl& control : controls_) {
    QRect area = control.widget->geometry();
    if (area.top() > y) area.translate(0, extra);
    else if (area.bottom() >= y) area.setHeight(area.height() + extra);
    control.widget->setGeometry(area);
  }
  setFixedSize(width(), height() + extra);
  PlaceWindowFrame(this, FrameRect(this).topLeft());
}

// Must be given an element of controls_ itself, not a copy, since the index is worked out from its
// address. QRadioButton is tested before QAbstractButton because it derives from it and would
// otherwise be wired as a plain button.
void TemplateDialog::connectNotifications(const DialogControl& control) {
  const int id = control.id;
  QWidget* widget = control.widget;
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    const std::size_t index = &control - controls_.data();
    connect(radio, &QRadioButton::clicked, this, [this, index] {
      // The group is put right before the command goes out, so a handler that reads the buttons
      // sees the new choice.
      onRadioClicked(controls_[index]);
      command(controls_[index].id, BN_CLICKED);
    });
    // toggled also fires when code checks a button, so the tab stop follows changes that no click
    // made.
    connect(radio, &QRadioButton::toggled, this, [this, group = control.radioGroup] { updateRadioTabStops(group); });
    radio->installEventFilter(this);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    connect(button, &QAbstractButton::clicked, this, [this, id] { command(id, BN_CLICKED); });
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    // A list box without the notify style reports neither selection nor double click.
    if (!HasStyle(control.style, CtlStyle::Notify)) return;
    connect(list, &QListWidget::itemSelectionChanged, this, [this, id] { command(id, LBN_SELCHANGE); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, id] { command(id, LBN_DBLCLK); });
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // activated comes from a choice by the user, not from setCurrentIndex, so filling the box
    // sends no command. The text signals below do fire on changes made by code, and a handler must
    // expect them during setup.
    connect(combo, &QComboBox::activated, this, [this, id] { command(id, CBN_SELCHANGE); });
    if (combo->isEditable())
      connect(combo, &QComboBox::editTextChanged, this, [this, id] { command(id, CBN_EDITCHANGE); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    connect(edit, &QLineEdit::textChanged, this, [this, id] { command(id, EN_CHANGE); });
  } else if (auto* multiline = qobject_cast<QPlainTextEdit*>(widget)) {
    connect(multiline, &QPlainTextEdit::textChanged, this, [this, id] { command(id, EN_CHANGE); });
  }
}

// The cast needs each member of the group to be a radio button.
void TemplateDialog::onRadioClicked(const DialogControl& clicked) {
  for (const DialogControl& other : controls_) {
    if (other.radioGroup != clicked.radioGroup) continue;
    static_cast<QRadioButton*>(other.widget)->setChecked(&other == &clicked);
  }
}

// The arrow keys move through a radio group as in a Windows dialog: to the next or previous
// button of the group that can take the focus, round from the last to the first, and check it
// as a click would.
bool TemplateDialog::moveInRadioGroup(const DialogControl& from, int key) {
  std::vector<const DialogControl*> group;
  for (const DialogControl& other : controls_)
    if (other.radioGroup == from.radioGroup) group.push_back(&other);
  // Compares addresses, so `from` has to point into controls_.
  const auto at = std::find(group.begin(), group.end(), &from);
  if (at == group.end()) return false;
  const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : -1;
  const int count = static_cast<int>(group.size());
  const int position = static_cast<int>(at - group.begin());
  for (int i = 1; i < count; ++i) {
    // Adding count keeps the sum positive before the remainder: in a group of three, going back
    // from position 0 gives (0 - 1 + 3) % 3 = 2, and going on from position 2 gives (2 + 1 + 3) %
    // 3 = 0.
    const DialogControl* next = group[(position + step * i + count) % count];
    QWidget* widget = next->widget;
    if (!widget->isEnabled() || !widget->isVisibleTo(this)) continue;
    widget->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    auto* radio = static_cast<QRadioButton*>(widget);
    // click() runs the same path as the mouse, with onRadioClicked and BN_CLICKED. A button
    // already checked only takes the focus and sends no command.
    if (!radio->isChecked()) radio->click();
    return true;
  }
  return true;  // no other button: the focus stays, as in Windows
}

// Tab reaches a radio group once, at its checked button (at its first button while none is
// checked); the arrow keys go on from there.
void TemplateDialog::updateRadioTabStops(int radioGroup) {
  const DialogControl* stop = nullptr;
  for (const DialogControl& control : controls_) {
    if (control.radioGroup != radioGroup) continue;
    // The first button holds the place until a checked one is found.
    if (!stop) stop = &control;
    if (static_cast<QRadioButton*>(control.widget)->isChecked()) {
      stop = &control;
      break;
    }
  }
  for (const DialogControl& control : controls_)
    if (control.radioGroup == radioGroup)
      control.widget->setFocusPolicy(&control == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

const DialogControl* TemplateDialog::controlOf(const QObject* widget) const {
  for (const DialogControl& control : controls_)
    if (control.widget == widget) return &control;
  return nullptr;
}

// Installed on the radio buttons alone. True uses the key up; false lets the button handle it, as
// with Space.
bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Arrows on the numeric keypad carry KeypadModifier and still count as plain; with Shift, Ctrl
  // or Alt the key is left to the button.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (const DialogControl* radio = controlOf(watched)) return moveInRadioGroup(*radio, key->key());
      return false;
    default: return false;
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

// Usually called from inside a signal of one of the dialog's own controls, so a modeless dialog is
// deleted later, from the event loop, and not under the running handler.
void TemplateDialog::endDialog(int result) {
  done(result);
  if (modeless_) deleteLater();
}

// An override that wants OK and Cancel to end the dialog must pass them on to this one or call
// endDialog itself.
void TemplateDialog::command(int id, int) {
  if (id == IDOK || id == IDCANCEL) endDialog(id);
}

void TemplateDialog::setVisible(bool visible) {
  if (visible && !setUp_) {
    setUp_ = true;
    setupWindow();
  }
  if (visible) keepAboveActiveWindow();
  QDialog::setVisible(visible);
}

// A dialog without an owner still belongs to the program's window it speaks for: the window
// manager keeps it above that window, so a click on the window cannot bury it. Without this it
// would be transient for no window the user sees.
void TemplateDialog::keepAboveActiveWindow() {
  if (!parentWidget()) SetTransientOwner(this, ActiveTaskWindow());
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~Qt::KeypadModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Zero means that Enter has nothing to press, and the user hears a beep.
      const int id = enterCommandId();
      if (id != 0) command(id, BN_CLICKED);
      else QApplication::beep();
      break;
    }
    case Qt::Key_Escape: command(IDCANCEL, BN_CLICKED); break;
    default: QDialog::keyPressEvent(event); break;
  }
}

// done() is not called here: whether the dialog ends is up to command, so an override can refuse
// Escape.
void TemplateDialog::reject() { command(IDCANCEL, BN_CLICKED); }

void TemplateDialog::closeRequested() { command(IDCANCEL, BN_CLICKED); }

// QDialog's own close handling would go through reject(), which is Escape's.
void TemplateDialog::closeEvent(QCloseEvent* event) {
  if (!isVisible()) {
    event->accept();
    return;
  }
  // The handler may destroy the dialog, and the guard is checked before any member is touched
  // again. A dialog still visible afterwards has declined to close, so the event is ignored.
  const QPointer<TemplateDialog> alive(this);
  closeRequested();
  if (alive && isVisible()) event->ignore();
  else event->accept();
}

int TemplateDialog::enterCommandId() const {
  // A focused push button has taken Enter itself; otherwise the default push button answers,
  // and a disabled default answers nothing.
  for (const DialogControl& control : controls_) {
    // The first control with the default style settles it, even when it is disabled.
    if (!HasStyle(control.style, CtlStyle::DefaultButton)) continue;
    return control.widget->isEnabled() ? control.id : 0;
  }
  return IDOK;
}

}  // namespace platform
