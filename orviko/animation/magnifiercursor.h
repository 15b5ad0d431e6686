// The cursor of the animation window: a magnifier with a plus sign in its lens, its hot spot
// at the lens centre.
#pragma once

#include <QCursor>

QCursor MagnifierCursor();
