// The tooltips of the Actions bar's picture buttons 100 ... 106, which have no menu items to
// take their words from; the Options buttons take theirs from menu 300.
#pragma once

#include "orviko/core/maincommands.h"

namespace resources {

struct ButtonToolTip {
  int id{0};
  const char* text{""};
};

inline constexpr ButtonToolTip kActionsToolTips[] = {
    {maincommand::kFirstFrame, "Ensimmäinen kuva (Alt+Home)"},
    {maincommand::kPlayBackwards, "Toista taaksepäin (Alt+Vasen)"},
    {maincommand::kPreviousFrame, "Edellinen kuva (Alt+Ylös)"},
    {maincommand::kStop, "Pysäytä (välilyönti)"},
    {maincommand::kNextFrame, "Seuraava kuva (Alt+Alas)"},
    {maincommand::kPlayForwards, "Toista eteenpäin (Alt+Oikea)"},
    {maincommand::kLastFrame, "Viimeinen kuva (Alt+End)"},
};

}  // namespace resources
