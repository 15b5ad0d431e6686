// The tooltips of the Actions bar's picture buttons 100 ... 106, which have no menu items to
// take their words from; the Options buttons take theirs from menu 300.
#pragma once

#include "orviko/model/commandnumbers.h"

namespace resources {

struct ButtonToolTip {
  int id{0};
  const char* text{""};
};

inline constexpr ButtonToolTip kActionsToolTips[] = {
    {commandnumber::kFirstFrame, "Ensimmäinen kuva (Alt+Home)"},
    {commandnumber::kPlayBackwards, "Toista taaksepäin (Alt+Vasen)"},
    {commandnumber::kPreviousFrame, "Edellinen kuva (Alt+Ylös)"},
    {commandnumber::kStop, "Pysäytä (välilyönti)"},
    {commandnumber::kNextFrame, "Seuraava kuva (Alt+Alas)"},
    {commandnumber::kPlayForwards, "Toista eteenpäin (Alt+Oikea)"},
    {commandnumber::kLastFrame, "Viimeinen kuva (Alt+End)"},
};

}  // namespace resources
