// The stand-ins for EnumTaskWindows, EnableWindow and IsWindowEnabled (TaskWindows,
// EnableTaskWindow, IsTaskWindowEnabled), for the top-level windows of this program.
#pragma once

#include <vector>

class QWidget;

namespace platform {

// Every top-level window of the program, hidden ones included, in no particular order;
// pop-up menus, tool tips and windows marked as outside the task are left out.
std::vector<QWidget*> TaskWindows();

// Marks a window that stands for another program (the help viewer), so that a dialog that
// disables the program's windows leaves it alone.
void MarkOutsideTask(QWidget* window);

// A top-level window disabled here takes no input (clicks, keys, shortcuts, closing) and
// keeps its look, as a disabled window on Windows does; its controls keep their own state.
void EnableTaskWindow(QWidget* window, bool enable);
// False for a window disabled here or with QWidget::setEnabled.
bool IsTaskWindowEnabled(const QWidget* window);

}  // namespace platform
