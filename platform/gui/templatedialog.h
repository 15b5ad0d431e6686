// TemplateDialog: a dialog built from its template, with the dialog-item operations, Enter,
// Escape and the close box turned into commands, and modal or modeless running.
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

  QSize baseUnits() const { return baseUnits_; }
  QRect mapDialogRect(const QRect& dialogUnits) const { return MapDialogRect(dialogUnits, baseUnits_); }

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
  void connectNotifications(const DialogControl& control);
  void onRadioClicked(const DialogControl& clicked);
  void placeRelativeToOwner(QWidget* owner, QPoint dialogUnits);
  int enterCommandId() const;

  QSize baseUnits_;
  bool setUp_{false};
  bool modeless_{false};
};

}  // namespace platform
