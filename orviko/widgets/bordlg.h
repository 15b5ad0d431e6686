// bordlg_ZEF: the base of the main program's dialogs. Enter, Escape and the help button 998
// arrive as the program's fixed commands 800 (OK), 801 (cancel) and 819 (help).
#pragma once

#include "orviko/model/commandnumbers.h"
#include "platform/gui/templatedialog.h"

class bordlg_ZEF : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // Whether the dialog has a cancel command. Without one (the settings dialog, the product
  // catalogue) Escape does nothing and the frame's close box closes the dialog as Ok does;
  // with one both cancel.
  enum class CancelCommand { Present, Absent };

  bordlg_ZEF(QWidget* parent, const platform::DialogTemplate& dialog,
             CancelCommand cancel = CancelCommand::Present);

 protected:
  // The dialog's own handling of a command, after the translation. The base ends the dialog
  // with 800, or with 801 when the dialog has a cancel command, as its result and ignores
  // every other command.
  virtual void handleCommand(int id, int notify);

 private:
  void command(int id, int notify) final;
  void closeRequested() final;

  CancelCommand cancel_;
};

// Enables or disables every control of `dialog` whose id lies in firstId ... lastId.
void EnableControlRange(platform::TemplateDialog* dialog, int firstId, int lastId, bool enable);
