// The bulletin dialog: a text bulletin from the service, shown without waiting.
#pragma once

class QWidget;
class bordlg_ZEF;

// Opens a new bulletin dialog over `owner` showing `text` and sounds the default beep. The
// dialog stays until the user closes it, then deletes itself.
bordlg_ZEF* OpenBulletinDialog(QWidget* owner, const char* text);
// Shows `text` in a bulletin dialog that is open already, brings it to the front and sounds
// the beep, as a new one would.
void RefreshBulletinDialog(bordlg_ZEF* dialog, const char* text);
