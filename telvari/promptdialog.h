// DLG_PROMPT "Telvari Makro": asks the user for the value of a macro variable.
#pragma once

#include <string>

#include "platform/gui/templatedialog.h"

namespace telvari {

inline constexpr int kPromptText = 901;
inline constexpr int kPromptValue = 902;
inline constexpr int kMaxPromptCharacters = 199;

class PromptDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // `masked` hides the characters (a password).
  PromptDialog(QWidget* owner, const std::string& text, const std::string& value, bool masked);

  // The edit field's text: the user's input after OK, the value shown after Cancel.
  const std::string& value() const { return value_; }

 protected:
  void setupWindow() override;
  void command(int id, int notify) override;

 private:
  std::string text_;
  std::string value_;
  bool masked_;
};

}  // namespace telvari
