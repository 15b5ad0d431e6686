// Menu resource 300, the main window's menu bar. The help menu stands at the right end.
#pragma once

#include "orviko/model/commandnumbers.h"
#include "platform/gui/menutemplate.h"

namespace resources {

using platform::MenuEntry;
using platform::MenuFlag;
namespace mc = commandnumber;

// A flat list that describes a nested menu: a Popup row opens a menu, the rows after it belong to
// it, and EndPopup closes it, so the two must stay paired. The letter after '&' is the row's
// access key and must differ within its menu; "A&setukset" answers to S and leaves A to "&Apua".
// The words after \t are only shown: F2 works through its row in accelerator table 700, which has
// none for Alt-F4.
inline constexpr platform::MenuItemTemplate kMenu300[] = {
    {MenuEntry::Popup, 0, "&Kuvasarja"},
    {MenuEntry::Item, mc::kSelectSeries, "&Valitse...\tF2"},
    {MenuEntry::Item, mc::kProductCatalogue, "&Tuoteluettelo...\tF3"},
    {MenuEntry::Item, mc::kFetchNow, "&Hae kuvat"},
    {MenuEntry::Item, mc::kSaveAnimation, "Tallenna &animaatio..."},
    {MenuEntry::Separator},
    {MenuEntry::Item, mc::kExit, "&Poistu\tAlt-F4"},
    {MenuEntry::EndPopup},
    {MenuEntry::Popup, 0, "&Muokkaa"},
    {MenuEntry::Item, mc::kCopyPicture, "&Kopioi kuva\tCtrl+C"},
    {MenuEntry::EndPopup},
    {MenuEntry::Popup, 0, "A&setukset"},
    {MenuEntry::Item, mc::kWindowSize, "&Suuri ikkuna\tF5"},
    {MenuEntry::Item, mc::kSecondWindow, "&Kaksi ikkunaa\tF6"},
    {MenuEntry::Item, mc::kTextWindow, "&Teksti-ikkuna\tF7"},
    {MenuEntry::Separator},
    {MenuEntry::Item, mc::kSpeed, "&Esitysnopeus...\tF8"},
    {MenuEntry::Item, mc::kProgramSettings, "&Ohjelman asetukset...\tF9"},
    {MenuEntry::EndPopup},
    {MenuEntry::Popup, 0, "&Apua", MenuFlag::RightJustify},
    {MenuEntry::Item, mc::kHelpContents, "&Sisältö"},
    {MenuEntry::Item, mc::kHelpMainWindow, "&Pääikkuna\tF1"},
    {MenuEntry::Separator},
    {MenuEntry::Item, mc::kAbout, "&Tietoja..."},
    {MenuEntry::EndPopup},
};

}  // namespace resources
