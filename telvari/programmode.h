// What the modem program is doing; keyboard input and polling depend on it.
#pragma once

namespace telvari {

enum class ProgramMode : unsigned char { Terminal = 0, Transfer = 1, Macro = 2 };

}  // namespace telvari
