// Menus and accelerator tables as data. A menu template is a flat list in the order of a menu
// resource: a Popup entry opens a drop-down menu, EndPopup closes it, items and separators go
// into the innermost open one. Every item issues its command id to the window's one command
// handler, as WM_COMMAND did.
#pragma once

#include <functional>
#include <span>

#include <QKeyCombination>
#include <QString>

class QAction;
class QMenuBar;
class QWidget;

namespace platform {

enum class MenuEntry { Item, Popup, EndPopup, Separator };

struct MenuFlag {
  static constexpr unsigned Grayed = 1u << 0;        // shown disabled
  static constexpr unsigned Checked = 1u << 1;       // an item with a check mark
  static constexpr unsigned RightJustify = 1u << 2;  // a popup placed at the right end of the bar
};

struct MenuItemTemplate {
  MenuEntry entry{MenuEntry::Item};
  int id{0};
  const char* text{""};  // UTF-8; '&' marks the mnemonic, text after '\t' is the key shown
  unsigned flags{0};
};

struct AcceleratorTemplate {
  QKeyCombination key{};
  int id{0};
};

using CommandHandler = std::function<void(int id)>;

// A menu bar for `window`. Selecting an item posts its id to `command` (it runs once the menu
// has closed, as a posted WM_COMMAND would).
QMenuBar* BuildMenuBar(QWidget* window, std::span<const MenuItemTemplate> items, CommandHandler command);

// The words of the item with `id` in `items` as a tooltip says them: "&Suuri ikkuna\tF5" is
// "Suuri ikkuna (F5)". Empty when the template has no such item.
QString MenuItemToolTip(std::span<const MenuItemTemplate> items, int id);

// The item with `id` under `menus` (a menu bar or a menu), or null.
QAction* FindMenuItem(QWidget* menus, int id);
void EnableMenuItem(QWidget* menus, int id, bool enable);
void CheckMenuItem(QWidget* menus, int id, bool check);

// Keys that issue commands while `window` is active; a key whose menu item under `menus` is
// grayed issues nothing, as TranslateAccelerator does. The command is sent at once.
void InstallAccelerators(QWidget* window, std::span<const AcceleratorTemplate> keys,
                         CommandHandler command, QWidget* menus = nullptr);

}  // namespace platform
