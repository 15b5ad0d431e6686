#include "platform/gui/templatedialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>

namespace platform {

TemplateDialog::TemplateDialog(QWidget* owner, const DialogTemplate& dialog)
    : QDialog(owner ? owner->window() : nullptr) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (HasStyle(dialog.style, DlgStyle::Caption)) flags |= Qt::WindowTitleHint;
  else flags |= Qt::FramelessWindowHint;
  if (HasStyle(dialog.style, DlgStyle::SystemMenu))
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (HasStyle(dialog.style, DlgStyle::MinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromUtf8(dialog.caption ? dialog.caption : ""));
  setFont(DialogFont());
  baseUnits_ = DialogBaseUnits(font());
  const QRect frame = mapDialogRect(QRect(0, 0, dialog.width, dialog.height));
  setFixedSize(frame.size());
  controls_ = BuildControls(this, dialog.controls, baseUnits_);
  for (const DialogControl& control : controls_) connectNotifications(control);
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

void TemplateDialog::connectNotifications(const DialogControl& control) {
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
    if (!HasStyle(control.style, CtlStyle::Notify)) return;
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

void TemplateDialog::onRadioClicked(const DialogControl& clicked) {
  for (const DialogControl& other : controls_) {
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
  for (const DialogControl& control : controls_) {
    if (!HasStyle(control.style, CtlStyle::DefaultButton)) continue;
    return control.widget->isEnabled() ? control.id : 0;
  }
  return IDOK;
}

}  // namespace platform
