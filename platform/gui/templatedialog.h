// TemplateDialog: a dialog built from its template, with the dialog-item operations, Enter,
// Escape and the close box turned into commands, radio groups driven by the arrow keys, and
// modal or modeless running.
#pragma once

#include <QDialog>
#include <QRect>

#include "platform/gui/dialogitems.h"
#include "platform/gui/dialogtemplate.h"
#include "platform/gui/messagebox.h"  // IDOK, IDCANCEL

namespace platform {

class TemplateDialog : public QDialog, public DialogItems {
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

  // Makes the dialog `extra` pixels taller at the height `y` of its client area: controls below
  // it move down, controls across it grow; the frame stays on the screen.
  void growBelow(int y, int extra);

  QSize baseUnits() const { return baseUnits_; }
  QRect mapDialogRect(const QRect& dialogUnits) const { return MapDialogRect(dialogUnits, baseUnits_); }

  void setVisible(bool visible) override;
  // QDialog's own Escape handling: IDCANCEL to the command handler.
  void reject() override;

 protected:
  // Every button click and control notification, Enter (the focused push button, else the
  // default push button, else IDOK) and Escape (IDCANCEL). The default ends the dialog on
  // IDOK and IDCANCEL.
  virtual void command(int id, int notify);
  // The frame's close box, the system menu's Close and the window manager's close key. As in
  // Windows the default is IDCANCEL, like Escape; a dialog without a cancel command decides
  // otherwise here.
  virtual void closeRequested();
  // Runs once, after the controls exist and before the dialog is first shown.
  virtual void setupWindow() {}

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectNotifications(const DialogControl& control);
  void onRadioClicked(const DialogControl& clicked);
  bool moveInRadioGroup(const DialogControl& from, int key);
  void updateRadioTabStops(int radioGroup);
  const DialogControl* controlOf(const QObject* widget) const;
  void placeRelativeToOwner(QWidget* owner, QPoint dialogUnits);
  void keepAboveActiveWindow();
  int enterCommandId() const;

  QSize baseUnits_;
  bool setUp_{false};
  bool modeless_{false};
};

}  // namespace platform
