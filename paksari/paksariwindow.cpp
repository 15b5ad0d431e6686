/*
 * Builds the window from a constant control template and reaches its name field and list by
 * control id. Adding a line also handles the messages that are waiting, so the window stays alive
 * during a long run. busy_ starts out true and refuses a close until setBusy(false) is called; a
 * close after that also ends the Qt event loop.
 */
#include "paksari/paksariwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "paksari/texts.h"
#include "platform/core/messages.h"

namespace paksari {

namespace {

using platform::ControlKind;
using platform::CtlStyle;

constexpr platform::ControlTemplate kDialog1Controls[] = {
    {-1, ControlKind::StaticText, text::kArchiveLabel, 6, 6, 100, 8, 0},
    {kArchiveNameField, ControlKind::Edit, "", 6, 16, 228, 12, CtlStyle::ReadOnly},
    {-1, ControlKind::StaticText, text::kListLabel, 6, 34, 100, 8, 0},
    {kEntryList, ControlKind::ListBox, "", 6, 44, 228, 112, CtlStyle::HScroll},
};

constexpr platform::DialogTemplate kDialog1{
    text::kProgramCaption,
    40,
    40,
    240,
    162,
    platform::DlgStyle::Popup | platform::DlgStyle::Caption | platform::DlgStyle::SystemMenu |
        platform::DlgStyle::MinimizeBox,
    kDialog1Controls,
};

}  // namespace

PaksariWindow::PaksariWindow() : TemplateDialog(nullptr, kDialog1) {
  setObjectName("PAKSARI");
}

void PaksariWindow::setArchiveName(const std::string& name) {
  SetDlgItemText(kArchiveNameField, name);
}

void PaksariWindow::addListLine(const std::string& line) {
  const int index = ListAddString(kEntryList, line);
  ListSetCurSel(kEntryList, index);
  DispatchPendingMessages();
  update();
}

void PaksariWindow::closeEvent(QCloseEvent* event) {
  // A close request can be delivered from inside addListLine, while more lines are still to come.
  // Ignoring it keeps the window in place for them.
  if (busy_) {
    event->ignore();
    return;
  }
  event->accept();
  // The end of the window is the end of the program's message loop.
  QCoreApplication::quit();
}

}  // namespace paksari
