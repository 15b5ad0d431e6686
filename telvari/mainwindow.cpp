/*
 * Builds the fixed-size main window and gives the program simple calls to change its history,
 * status fields, caption and menus. Menu choices, typed bytes and close requests go out through
 * the handlers passed to the constructor; the window decides nothing about them itself. Positions
 * are computed once, from the cell size and the screen's rows and columns, after all the child
 * widgets exist.
 */
#include "telvari/mainwindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

namespace telvari {

namespace {

using platform::MenuEntry;
using platform::MenuFlag;
using platform::MenuItemTemplate;

constexpr int kHistoryLimit = 200;

// Each Popup runs to its EndPopup. The stop and abort items start grayed because neither a macro
// nor a transfer runs at first; updateMenus changes them later by their command ids.
const MenuItemTemplate kMainMenu[] = {
    {MenuEntry::Popup, 0, Text(TextId::MenuSettings)},
    {MenuEntry::Item, kCommandCommunications, Text(TextId::MenuCommunications)},
    {MenuEntry::Separator},
    {MenuEntry::Item, kCommandExit, Text(TextId::MenuExit)},
    {MenuEntry::EndPopup},
    {MenuEntry::Popup, 0, Text(TextId::MenuActions)},
    {MenuEntry::Item, kCommandRunMacro, Text(TextId::MenuRunMacro)},
    {MenuEntry::Item, kCommandStopMacro, Text(TextId::MenuStopMacro), MenuFlag::Grayed},
    {MenuEntry::Separator},
    {MenuEntry::Item, kCommandAbortTransfer, Text(TextId::MenuAbortTransfer), MenuFlag::Grayed},
    {MenuEntry::EndPopup},
    {MenuEntry::Popup, 0, Text(TextId::MenuHelp), MenuFlag::RightJustify},
    {MenuEntry::Item, kCommandHelp, Text(TextId::MenuHelp)},
    {MenuEntry::Item, kCommandAbout, Text(TextId::MenuAbout)},
    {MenuEntry::EndPopup},
};

struct FieldPlace {
  int id;
  int column;  // in cells
  int cells;
};

// The fields take cells 0 to 10, 12 to 38 and 40 to 49, with one free cell between neighbours. The
// loops use one index for this table and for fields_, so both must have the same number of
// entries.
constexpr FieldPlace kFields[] = {
    {kSpinnerFieldId, 0, 11},
    {kProgressFieldId, 12, 27},
    {kCountFieldId, 40, 10},
};

QFont fixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

}  // namespace

MainWindow::MainWindow(TerminalScreen& screen, Handlers handlers) : handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("Telvari-MainWnd"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The constructor's parameter has been moved from by now, so the handlers must be taken from the
  // member.
  menus_ = platform::BuildMenuBar(this, kMainMenu, handlers_.command);
  setMenuBar(menus_);

  auto* client = new QWidget(this);
  client->setAutoFillBackground(true);
  QPalette white = client->palette();
  white.setColor(QPalette::Window, Qt::white);
  client->setPalette(white);
  setCentralWidget(client);

  terminal_ = new TerminalView(screen, client);
  terminal_->setKeyHandler(handlers_.typed);
  // A click on the terminal clears the history selection. history_ is created just below, but the
  // lambda reads it through this at the time of the click.
  terminal_->setClickHandler([this] { history_->setCurrentRow(-1); });
  history_ = new QListWidget(client);
  history_->setObjectName(QString::number(kHistoryListId));
  history_->setWindowTitle(QString::fromUtf8(Text(TextId::HistoryListName)));
  history_->setFont(fixedFont());
  history_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  history_->setFocusPolicy(Qt::ClickFocus);
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    fields_[i] = new QLabel(client);
    fields_[i]->setObjectName(QString::number(kFields[i].id));
    fields_[i]->setFont(fixedFont());
    fields_[i]->setTextFormat(Qt::PlainText);
  }
  // This needs the menu bar, the terminal, the history list and the fields, so it comes after
  // their creation.
  layOut(screen);
  setCaption(TextId::CaptionTerminal);
  terminal_->setFocus();
}

// With cells of 8 by 16 pixels and 25 rows of 80 columns, the width is 642 and the terminal is 402
// high. The history list runs from 412 to 481, the fields start at 484, and the client area is 506
// high.
void MainWindow::layOut(const TerminalScreen& screen) {
  const QSize cell = TerminalView::cellSize();
  const int w = cell.width();
  const int h = cell.height();
  const int rows = screen.rows();
  const int width = w * screen.columns() + 2;
  terminal_->setGeometry(0, 0, width, rows * h + 2);
  history_->setGeometry(2, (rows + 1) * h - 4, w * screen.columns() - 4, 4 * h + 5);
  const int fieldTop = (rows + 5) * h + 4;
  for (std::size_t i = 0; i < std::size(kFields); ++i)
    fields_[i]->setGeometry(kFields[i].column * w + 5, fieldTop, kFields[i].cells * w, h + 4);
  const int clientHeight = fieldTop + h + 6;
  centralWidget()->setFixedSize(width, clientHeight);
  // The window's own size also has to hold the menu bar, which lies outside the central widget.
  setFixedSize(width, clientHeight + menus_->sizeHint().height());
}

void MainWindow::addHistoryLine(const std::string& text) {
  history_->addItem(QString::fromStdString(text));
  while (history_->count() > kHistoryLimit) delete history_->takeItem(0);
  // The row is taken after the old lines are gone: with a full list it is 199.
  history_->setCurrentRow(history_->count() - 1);
  history_->scrollToBottom();
}

std::vector<std::string> MainWindow::historyLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < history_->count(); ++i) lines.push_back(history_->item(i)->text().toStdString());
  return lines;
}

// An id that is not in kFields changes nothing.
void MainWindow::setStatusText(int fieldId, const std::string& text) {
  for (std::size_t i = 0; i < std::size(kFields); ++i)
    if (kFields[i].id == fieldId) fields_[i]->setText(QString::fromStdString(text));
}

std::string MainWindow::statusText(int fieldId) const {
  for (std::size_t i = 0; i < std::size(kFields); ++i)
    if (kFields[i].id == fieldId) return fields_[i]->text().toStdString();
  return {};
}

void MainWindow::setCaption(TextId caption) { setWindowTitle(QString::fromUtf8(Text(caption))); }

void MainWindow::updateMenus(bool macroRunning, bool transferRunning) {
  // A macro grays the whole settings menu through its title, the exit item included. A transfer
  // grays just the communications item, so the exit command can still be chosen. The title is
  // reached through the item's parent, and is left alone if that is not a menu.
  if (QAction* item = platform::FindMenuItem(menus_, kCommandCommunications)) {
    if (auto* settings = qobject_cast<QMenu*>(item->parent()))
      settings->menuAction()->setEnabled(!macroRunning);
    item->setEnabled(!transferRunning);
  }
  platform::EnableMenuItem(menus_, kCommandRunMacro, !macroRunning);
  platform::EnableMenuItem(menus_, kCommandStopMacro, macroRunning);
  platform::EnableMenuItem(menus_, kCommandAbortTransfer, transferRunning);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The program decides when the window goes: a running macro or transfer finishes first.
  event->ignore();
  if (handlers_.close) handlers_.close();
}

}  // namespace telvari
