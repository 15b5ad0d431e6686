// The package's look on the Linux desktop: the Fusion style with light grey surfaces, white
// highlights and dark grey shadows, as the programs' 3-D frames and button faces expect.
#pragma once

#include <QColor>

class QApplication;

namespace platform {

inline constexpr QColor kLightGray{192, 192, 192};
inline constexpr QColor kDarkGray{128, 128, 128};
inline constexpr QColor kWhite{255, 255, 255};

void ApplyBwccLook(QApplication& app);

}  // namespace platform
