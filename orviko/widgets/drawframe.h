// The 3-D frame that the windows and dialogs share.
#pragma once

class QPainter;
class QRect;

// Draws 2 × rings nested rectangles inward from `rect`: `rings` in light grey, then `rings`
// with white left and top edges and dark grey right and bottom edges (raised), or the reverse
// (sunken). `rect`'s right() and bottom() are the coordinates of its right and bottom lines,
// as a Windows RECT's right and bottom are when it is drawn with MoveTo and LineTo.
void DrawFrame3D(QPainter& painter, const QRect& rect, bool raised, int rings);
