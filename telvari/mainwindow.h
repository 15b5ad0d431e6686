// The main window "Telvari - Pääte": menu bar, terminal screen, history list and the three
// status fields, laid out in character cells of the fixed font.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "platform/gui/menutemplate.h"
#include "telvari/terminalview.h"
#include "telvari/texts.h"

class QLabel;
class QListWidget;
class QMenuBar;

namespace telvari {

// Menu command ids.
inline constexpr int kCommandCommunications = 101;
inline constexpr int kCommandExit = 103;
inline constexpr int kCommandRunMacro = 301;
inline constexpr int kCommandStopMacro = 302;
inline constexpr int kCommandAbortTransfer = 2;
inline constexpr int kCommandHelp = 401;
inline constexpr int kCommandAbout = 402;

// Child window ids.
inline constexpr int kHistoryListId = 50;
inline constexpr int kSpinnerFieldId = 51;
inline constexpr int kProgressFieldId = 52;
inline constexpr int kCountFieldId = 53;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  struct Handlers {
    platform::CommandHandler command;
    std::function<void()> close;  // the frame's close box and the system menu
    TerminalView::KeyHandler typed;
  };

  MainWindow(TerminalScreen& screen, Handlers handlers);

  TerminalView* terminal() const { return terminal_; }
  QMenuBar* menus() const { return menus_; }

  // Appends a line and selects it; the list keeps the last 200 lines.
  void addHistoryLine(const std::string& text);
  std::vector<std::string> historyLines() const;
  void setStatusText(int fieldId, const std::string& text);
  std::string statusText(int fieldId) const;
  void setCaption(TextId caption);
  // The menu as the program's state asks: while a macro runs the settings and the run command
  // are grayed and the stop command enabled; during a transfer its abort command is enabled
  // and the settings are grayed (the port belongs to the transfer).
  void updateMenus(bool macroRunning, bool transferRunning);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void layOut(const TerminalScreen& screen);

  Handlers handlers_;
  TerminalView* terminal_{nullptr};
  QListWidget* history_{nullptr};
  QLabel* fields_[3]{};
  QMenuBar* menus_{nullptr};
};

}  // namespace telvari
