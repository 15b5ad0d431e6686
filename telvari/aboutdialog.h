// DLG_ABOUT: the program's name, version and icon.
#pragma once

#include "platform/gui/templatedialog.h"

namespace telvari {

class AboutDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* owner);
};

}  // namespace telvari
