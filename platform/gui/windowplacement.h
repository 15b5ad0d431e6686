// Where the programs' top-level windows go on the desktop. A position a program asks for is
// that of the window's client area, as the programs were written for; the frame the window
// manager draws around it (the title bar with its close box) is kept on the screen, so that a
// window asked for at the screen's edge can still be moved and closed.
//
// A window's frame is known only once the window manager has framed it. Until then the frame
// last reported for a window of the program stands in, and a window placed before its own
// frame was known is placed again, with it, when it is first shown on the screen.
//
// Under Wayland the compositor places every top-level window itself: these requests change
// nothing there, and a dialog keeps to its owner only through its transient parent.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The client position nearest `wanted` at which a client area of `size` framed by `frame`
// lies inside `screen`: moved left and up where the frame would reach past the right or the
// bottom edge, then right and down where it would start left of or above the screen, so that
// a window larger than the screen keeps its title bar and left edge on it.
QPoint ClientPositionOnScreen(QPoint wanted, QSize size, QMargins frame, const QRect& screen);

// The frame around the top-level `window`: its own once the window system has reported it,
// else the last one reported for a window of this program, else none. A window without a
// frame (frameless, pop-up) has none.
QMargins FrameMargins(const QWidget* window);
// The window's rectangle with that frame, in screen coordinates.
QRect FrameRect(const QWidget* window);

// Puts the client area of the top-level `window` at `clientPosition`, or as near as the rule
// above allows on the available area of the screen there.
void PlaceWindow(QWidget* window, QPoint clientPosition);
// The same for a window placed by its frame's top-left corner (beside another window, or
// where the program asks for the outer window).
void PlaceWindowFrame(QWidget* window, QPoint frameTopLeft);
// A shown window whose size has changed stays where it is, moved back only as far as its frame
// must to be on the screen again.
void KeepFrameOnScreen(QWidget* window);

}  // namespace platform
