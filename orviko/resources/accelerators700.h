// Accelerator table 700 of the main window (virtual keys).
#pragma once

#include "orviko/model/commandnumbers.h"
#include "platform/gui/menutemplate.h"

namespace resources {

namespace mc = commandnumber;

// Ties each key to a command number; menu 300 uses the same numbers for its items, so a key and
// its item name one command. Stepping and playing need Alt, while Space and the function keys
// stand alone. Ctrl+C and Ctrl+Insert both give kCopyPicture. The key names shown in menu 300 and
// in the Actions bar's tooltips are separate strings, so a key changed here must be changed there
// too.
inline constexpr platform::AcceleratorTemplate kAccelerators700[] = {
    {QKeyCombination(Qt::Key_F1), mc::kHelp},
    {QKeyCombination(Qt::AltModifier, Qt::Key_Up), mc::kPreviousFrame},
    {QKeyCombination(Qt::AltModifier, Qt::Key_Down), mc::kNextFrame},
    {QKeyCombination(Qt::AltModifier, Qt::Key_Right), mc::kPlayForwards},
    {QKeyCombination(Qt::AltModifier, Qt::Key_Left), mc::kPlayBackwards},
    {QKeyCombination(Qt::AltModifier, Qt::Key_Home), mc::kFirstFrame},
    {QKeyCombination(Qt::AltModifier, Qt::Key_End), mc::kLastFrame},
    {QKeyCombination(Qt::Key_Space), mc::kStop},
    {QKeyCombination(Qt::Key_F2), mc::kSelectSeries},
    {QKeyCombination(Qt::Key_F3), mc::kProductCatalogue},
    {QKeyCombination(Qt::Key_F5), mc::kWindowSize},
    {QKeyCombination(Qt::Key_F6), mc::kSecondWindow},
    {QKeyCombination(Qt::Key_F7), mc::kTextWindow},
    {QKeyCombination(Qt::Key_F8), mc::kSpeed},
    {QKeyCombination(Qt::Key_F9), mc::kProgramSettings},
    // The copy keys of today's desktops, and the one of the system's own time.
    {QKeyCombination(Qt::ControlModifier, Qt::Key_C), mc::kCopyPicture},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Insert), mc::kCopyPicture},
};

}  // namespace resources
