// The "Paksari" window: the archive's name and the list of entries as they are written.
#pragma once

#include <string>

#include "platform/gui/templatedialog.h"

namespace paksari {

inline constexpr int kArchiveNameField = 300;
inline constexpr int kEntryList = 301;

class PaksariWindow final : public platform::TemplateDialog {
  Q_OBJECT

 public:
  PaksariWindow();

  void setArchiveName(const std::string& name);
  // Adds a line, shows it as the last selected line and lets the window catch up.
  void addListLine(const std::string& line);
  // While busy, closing the window is refused.
  void setBusy(bool busy) { busy_ = busy; }

 protected:
  // The window reacts to no command, not even Escape: it closes only through its frame.
  void command(int, int) override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  bool busy_{true};
};

}  // namespace paksari
