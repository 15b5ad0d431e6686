// DLG_RUN "Käynnistä Makro": the macro files (*.TMK) of the current directory to choose from.
#pragma once

#include <string>

#include "platform/gui/templatedialog.h"

namespace telvari {

inline constexpr int kRunFileList = 801;

class RunDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  explicit RunDialog(QWidget* owner);

  // The name chosen with OK; empty after Cancel.
  const std::string& chosen() const { return chosen_; }

 protected:
  void setupWindow() override;
  void command(int id, int notify) override;

 private:
  std::string chosen_;
};

}  // namespace telvari
