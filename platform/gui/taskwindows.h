// The stand-ins for EnumTaskWindows, GetActiveWindow, EnableWindow and IsWindowEnabled
// (TaskWindows, ActiveTaskWindow, EnableTaskWindow, IsTaskWindowEnabled), for the top-level
// windows of this program.
#pragma once

#include <vector>

class QWidget;

namespace platform {

// Every top-level window of the program, hidden ones included, in no particular order;
// pop-up menus, tool tips and windows marked as outside the task are left out.
std::vector<QWidget*> TaskWindows();

// The window a message without an owner speaks for, which it is kept above: the modal window
// that runs (a message from its work), else the active window of the program, else its main
// window (a visible window owned by no other). Null when the program shows no window.
QWidget* ActiveTaskWindow();

// Keeps the top-level `window` above the window of `owner`, as the window manager keeps an owned
// window, without making it a child there (a child would share that window's disabled state).
void SetTransientOwner(QWidget* window, QWidget* owner);

// Marks a window that stands for another program (the help viewer), so that a dialog that
// disables the program's windows leaves it alone.
void MarkOutsideTask(QWidget* window);

// A top-level window disabled here takes no input (clicks, keys, shortcuts, closing) and
// keeps its look, as a disabled window on Windows does; its controls keep their own state.
void EnableTaskWindow(QWidget* window, bool enable);
// False for a window disabled here or with QWidget::setEnabled.
bool IsTaskWindowEnabled(const QWidget* window);

}  // namespace platform
