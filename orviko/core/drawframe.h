// Two routines the windows and dialogs share: the 3-D frame and enabling a range of controls.
#pragma once

class QPainter;
class QRect;

namespace platform {
class TemplateDialog;
}

// Draws 2 × rings nested rectangles inward from `rect`: `rings` in light grey, then `rings`
// with white left and top edges and dark grey right and bottom edges (raised), or the reverse
// (sunken). `rect`'s right() and bottom() are the coordinates of its right and bottom lines,
// as a Windows RECT's right and bottom are when it is drawn with MoveTo and LineTo.
void DrawFrame3D(QPainter& painter, const QRect& rect, bool raised, int rings);

// Enables or disables every control of `dialog` whose id lies in firstId ... lastId.
void EnableControlRange(platform::TemplateDialog* dialog, int firstId, int lastId, bool enable);
