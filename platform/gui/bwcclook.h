// The package's look on the Linux desktop: the Fusion style with light grey surfaces, white
// highlights and dark grey shadows, as the programs' 3-D frames and button faces expect. The
// look is the same whatever the desktop's theme: every colour of it is the package's own, so
// that a dark theme cannot leave some of them dark (links, tool tips, hints) on the grey.
#pragma once

#include <QColor>

class QApplication;
class QPalette;

namespace platform {

inline constexpr QColor kLightGray{192, 192, 192};
inline constexpr QColor kDarkGray{128, 128, 128};
inline constexpr QColor kWhite{255, 255, 255};

// Every role of every colour group set.
QPalette BwccPalette();

void ApplyBwccLook(QApplication& app);

}  // namespace platform
