// EnumTaskWindows: the top-level windows of this program.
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

}  // namespace platform
