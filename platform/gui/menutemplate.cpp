/*
 * Builds Qt menus from flat tables and later finds their items by command id. BuildMenuBar runs
 * the table through build and addItem, which stores the id on each action; FindMenuItem searches
 * for that stored id, and enabling, checking and the accelerators all depend on it. Menu choices
 * reach the command handler through the event loop, while accelerator keys call it directly.
 */
#include "platform/gui/menutemplate.h"

#include <vector>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

namespace platform {

namespace {

constexpr const char* kCommandIdProperty = "pilvikkoCommandId";

QAction* addItem(QMenu* menu, const MenuItemTemplate& item, const CommandHandler& command) {
  // Qt shows the text after the tab as the key but does not bind it; the key works only through
  // InstallAccelerators.
  QAction* action = menu->addAction(QString::fromUtf8(item.text));
  action->setProperty(kCommandIdProperty, item.id);
  action->setEnabled(!(item.flags & MenuFlag::Grayed));
  if (item.flags & MenuFlag::Checked) {
    // Qt ignores setChecked on an action that is not checkable, so this comes first.
    action->setCheckable(true);
    action->setChecked(true);
  }
  const int id = item.id;
  // The id is copied because the template entry is only a reference here. With the menu as
  // context, both the connection and a waiting timer end when the menu is destroyed.
  QObject::connect(action, &QAction::triggered, menu, [menu, command, id] {
    QTimer::singleShot(0, menu, [command, id] { command(id); });
  });
  return action;
}

// Fills `bar` (or, from the first right-justified popup on, `rightBar`) from the template. An
// item or separator outside every popup has no place on a menu bar and is passed over.
void build(QMenuBar* bar, QMenuBar* rightBar, std::span<const MenuItemTemplate> items,
           const CommandHandler& command) {
  // The popups now open, innermost last. An empty stack means the next popup belongs on the bar
  // itself.
  std::vector<QMenu*> open;
  QMenuBar* topLevel = bar;
  for (const MenuItemTemplate& item : items) {
    switch (item.entry) {
      case MenuEntry::Popup: {
        const QString title = QString::fromUtf8(item.text);
        // The switch is not undone: after one right-justified title, later top-level popups go to
        // the right bar too, flagged or not.
        if (open.empty() && (item.flags & MenuFlag::RightJustify) && rightBar) topLevel = rightBar;
        QMenu* menu = open.empty() ? topLevel->addMenu(title) : open.back()->addMenu(title);
        menu->menuAction()->setEnabled(!(item.flags & MenuFlag::Grayed));
        open.push_back(menu);
        break;
      }
      case MenuEntry::EndPopup:
        if (!open.empty()) open.pop_back();
        break;
      case MenuEntry::Separator:
        if (!open.empty()) open.back()->addSeparator();
        break;
      case MenuEntry::Item:
        if (!open.empty()) addItem(open.back(), item, command);
        break;
    }
  }
}

bool hasRightJustified(std::span<const MenuItemTemplate> items) {
  for (const MenuItemTemplate& item : items)
    if (item.entry == MenuEntry::Popup && (item.flags & MenuFlag::RightJustify)) return true;
  return false;
}

}  // namespace

// The window owns the bar, and the bar owns the corner bar, so a FindMenuItem on the returned bar
// reaches the items of both.
QMenuBar* BuildMenuBar(QWidget* window, std::span<const MenuItemTemplate> items, CommandHandler command) {
  auto* bar = new QMenuBar(window);
  QMenuBar* rightBar = nullptr;
  if (hasRightJustified(items)) {
    // Qt has no right-justified menu titles; a second bar in the corner carries them.
    rightBar = new QMenuBar(bar);
    bar->setCornerWidget(rightBar, Qt::TopRightCorner);
  }
  build(bar, rightBar, items, command);
  return bar;
}

QString MenuItemToolTip(std::span<const MenuItemTemplate> items, int id) {
  for (const MenuItemTemplate& item : items) {
    if (item.entry != MenuEntry::Item || item.id != id) continue;
    const QStringList parts = QString::fromUtf8(item.text).split(QLatin1Char('\t'));
    // Doubled ampersands are parked as character 1 while single ones are removed, then restored:
    // "Tom && &Jerry\tF5" becomes "Tom & Jerry (F5)".
    QString words = parts.front();
    // "&&" is a shown ampersand; a single one only marks the mnemonic.
    words.replace(QLatin1String("&&"), QString(QChar(0x1))).remove(QLatin1Char('&')).replace(QChar(0x1), QLatin1Char('&'));
    if (parts.size() > 1 && !parts[1].isEmpty()) words += QStringLiteral(" (%1)").arg(parts[1]);
    return words;
  }
  return {};
}

QAction* FindMenuItem(QWidget* menus, int id) {
  if (!menus) return nullptr;
  for (QAction* action : menus->findChildren<QAction*>()) {
    const QVariant value = action->property(kCommandIdProperty);
    // An action without the property would convert to 0, so the validity test keeps it from
    // matching id 0.
    if (value.isValid() && value.toInt() == id) return action;
  }
  return nullptr;
}

void EnableMenuItem(QWidget* menus, int id, bool enable) {
  if (QAction* action = FindMenuItem(menus, id)) action->setEnabled(enable);
}

void CheckMenuItem(QWidget* menus, int id, bool check) {
  if (QAction* action = FindMenuItem(menus, id)) {
    // Any item can be given a mark later, even one whose template lacks the Checked flag.
    action->setCheckable(true);
    action->setChecked(check);
  }
}

void InstallAccelerators(QWidget* window, std::span<const AcceleratorTemplate> keys,
                         CommandHandler command, QWidget* menus) {
  for (const AcceleratorTemplate& key : keys) {
    auto* shortcut = new QShortcut(QKeySequence(key.key), window);
    shortcut->setContext(Qt::WindowShortcut);
    const int id = key.id;
    // The shortcut may outlive the menus; the pointer then turns null, no item is found and the
    // key still issues its command.
    QPointer<QWidget> menuOwner = menus;
    QObject::connect(shortcut, &QShortcut::activated, window, [command, id, menuOwner] {
      // The item is looked up at each key press, so its present state decides. A key without a
      // menu item is not held back.
      if (QAction* item = FindMenuItem(menuOwner, id); item && !item->isEnabled()) return;
      command(id);
    });
  }
}

}  // namespace platform
