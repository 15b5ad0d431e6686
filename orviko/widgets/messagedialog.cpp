#include "orviko/widgets/messagedialog.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include "orviko/model/messagedisplay.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/bordlg.h"
#include "platform/gui/messagebox.h"
#include "platform/gui/taskwindows.h"
#include "platform/gui/windowplacement.h"
#include "platform/gui/winhelp.h"

namespace {

using platform::ControlKind;
using platform::CtlStyle;
using platform::DlgStyle;

constexpr int kQuestionPicture = 902;
constexpr int kNoticePicture = 903;
constexpr int kMessageText = 599;

// Dialog resource 10. Its caption is replaced when shown; the message keeps its '&'s as a
// message box does.
constexpr platform::ControlTemplate kControls[] = {
    {kQuestionPicture, ControlKind::PictureButton, "", 6, 9, 29, 34},
    {kNoticePicture, ControlKind::PictureButton, "", 6, 9, 20, 34},
    {kMessageText, ControlKind::StaticText, "", 36, 9, 122, 38, CtlStyle::NoPrefix},
    {502, ControlKind::GroupBox, "", 4, 4, 157, 47},
    {503, ControlKind::HorizontalLine, "", 0, 56, 165, 1},
    {commandnumber::kOk, ControlKind::PushButton, "&OK", 8, 60, 46, 15, CtlStyle::DefaultButton},
    {commandnumber::kCancel, ControlKind::PushButton, "&Peruuta", 58, 60, 46, 16},
    {commandnumber::kHelp, ControlKind::PushButton, "&Apua", 113, 60, 46, 16},
};
constexpr platform::DialogTemplate kTemplate{
    "?", 50, 37, 163, 77, DlgStyle::Popup | DlgStyle::Caption | DlgStyle::ModalFrame | DlgStyle::SystemMenu,
    kControls};

class MessageDialogWindow : public bordlg_ZEF {
 public:
  MessageDialogWindow(const char* caption, const char* text, int helpNumber, bool withCancel,
                      QWidget* owner)
      : bordlg_ZEF(owner, kTemplate),
        text_(text),
        caption_(caption),
        helpNumber_(helpNumber),
        withCancel_(withCancel),
        ownerless_(owner == nullptr) {
    if (ownerless_) disableTaskWindows();
  }

  ~MessageDialogWindow() override {
    if (ownerless_) restoreTaskWindows();
  }

 protected:
  void setupWindow() override {
    SetDlgItemText(kMessageText, text_.Text());
    showWholeMessage();
    setWindowTitle(QString::fromUtf8(caption_.Text()));
    ShowDlgItem(withCancel_ ? kNoticePicture : kQuestionPicture, false);
    if (!withCancel_) ShowDlgItem(commandnumber::kCancel, false);
    if (helpNumber_ == 0) ShowDlgItem(commandnumber::kHelp, false);
  }

  void handleCommand(int id, int notify) override {
    if (id == commandnumber::kHelp) {
      WinHelp(this, ResString(textnumber::kHelpFile).Text(), HELP_CONTEXTPOPUP, helpNumber_);
      return;
    }
    bordlg_ZEF::handleCommand(id, notify);
  }

 private:
  // A message longer than its text area would be cut: the dialog grows down to show every line,
  // as far as the screen has room. A message that fits keeps the dialog's own layout.
  void showWholeMessage() {
    QLabel* message = label(kMessageText);
    const QScreen* shownOn = screen();
    const int room = shownOn ? shownOn->availableGeometry().height() - platform::FrameRect(this).height() : 0;
    const int extra = std::min(message->heightForWidth(message->width()) - message->height(), room);
    if (extra > 0) growBelow(message->geometry().bottom(), extra);
  }

  struct TaskWindow {
    QPointer<QWidget> window;
    bool wasEnabled{false};
  };

  // Modal for the whole program although the dialog has no owner: every top-level window is
  // disabled, and only those that were enabled are enabled again when it goes. Dialogs that
  // open over each other each keep their own record.
  void disableTaskWindows() {
    for (QWidget* window : platform::TaskWindows()) {
      if (window == this) continue;
      const bool enabled = platform::IsTaskWindowEnabled(window);
      taskWindows_.push_back({window, enabled});
      if (enabled) platform::EnableTaskWindow(window, false);
    }
  }

  void restoreTaskWindows() {
    for (const TaskWindow& entry : taskWindows_) {
      if (!entry.window || !entry.wasEnabled) continue;
      platform::EnableTaskWindow(entry.window, true);
      if (entry.window->isVisible()) entry.window->activateWindow();
    }
  }

  ResString text_;
  ResString caption_;
  int helpNumber_;
  bool withCancel_;
  bool ownerless_;
  std::vector<TaskWindow> taskWindows_;
};

class MessageDialogs : public MessageDisplay {
 public:
  bool Message(const char* caption, const char* text, int helpNumber, bool withCancel) override {
    return MessageDialog(caption, text, helpNumber, withCancel, nullptr);
  }

  // A box needs the windows' application object: a tool or a test without one has no screen.
  bool Box(PlainBox kind, const char* caption, const char* text) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const UINT style = kind == PlainBox::OutOfMemory ? MB_OK | MB_SYSTEMMODAL
                                                     : MB_OK | MB_TASKMODAL | MB_ICONINFORMATION;
    MessageBox(nullptr, text, caption, style);
    return true;
  }
};

}  // namespace

bool MessageDialog(const char* caption, const char* text, int helpNumber, bool withCancel,
                   QWidget* owner) {
  MessageDialogWindow dialog(caption, text, helpNumber, withCancel, owner);
  return dialog.execute() == commandnumber::kOk;
}

void InstallMessageDialogs() {
  static MessageDialogs dialogs;
  SetMessageDisplay(&dialogs);
}

std::function<bool(const char* text, int helpNumber)> AskOver(QWidget* owner) {
  return [owner](const char* text, int helpNumber) {
    return MessageDialog(ResString(textnumber::kApplicationName).Text(), text, helpNumber, true, owner);
  };
}
