// Bitmap resources by number. Each program puts its pictures into its Qt resources under
// ":/bitmaps/<number>.png"; a button's faces are the bitmaps id + 1000 (normal) and
// id + 3000 (pressed).
#pragma once

#include <QPixmap>

namespace platform {

inline constexpr int kNormalFaceOffset = 1000;
inline constexpr int kPressedFaceOffset = 3000;

// The bitmap, or a null pixmap when the program has none with that number.
QPixmap LoadBitmapResource(int number);

}  // namespace platform
