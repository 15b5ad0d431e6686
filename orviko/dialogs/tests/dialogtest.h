// What the dialogs' tests share: the catalogue fixture, and one dialog of kind `Dialog` shown
// modeless, driven by control id and looked at.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>

#include <memory>
#include <utility>

#include "orviko/widgets/tests/cataloguetest.h"

namespace dialogtest {

template <class Dialog>
class DialogTest : public cataloguetest::CatalogueTest {
 protected:
  // A new dialog made from `arguments` (after its owner, which is none), shown.
  template <class... Arguments>
  Dialog& showDialog(Arguments&&... arguments) {
    dialog_ = std::make_unique<Dialog>(nullptr, std::forward<Arguments>(arguments)...);
    dialog_->show();
    settle();
    return *dialog_;
  }
  void click(int id) {
    dialog_->button(id)->click();
    settle();
  }
  void type(int id, const char* text) { dialog_->lineEdit(id)->setText(QString::fromUtf8(text)); }
  bool visible(int id) const { return dialog_->control(id)->isVisibleTo(dialog_.get()); }
  bool checked(int id) const { return dialog_->IsDlgButtonChecked(id) != 0; }
  bool enabled(int id) const { return dialog_->IsDlgItemEnabled(id); }

  std::unique_ptr<Dialog> dialog_;
};

}  // namespace dialogtest
