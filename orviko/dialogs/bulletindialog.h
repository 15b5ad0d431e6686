// Dialog 7: a text shown without waiting, in a read-only field with "&Ok", until the user closes
// it: the bulletins from the service ("Pilvikko - Tiedote") and the products' information texts
// of the catalogue.
#pragma once

#include <QPointer>

class QWidget;
class bordlg_ZEF;

// Opens a new dialog over `owner` showing `text`, captioned `caption` (the bulletin's caption
// when null). It deletes itself when closed.
bordlg_ZEF* OpenTextDialog(QWidget* owner, const char* caption, const char* text);
// `shown` keeps the dialog of one text: `text` is shown in it, opened over `owner` when it is
// not open, and it comes to the front.
void ShowTextDialog(QPointer<bordlg_ZEF>& shown, QWidget* owner, const char* caption, const char* text);
// A bulletin, shown so under its caption and announced with the default beep.
void ShowBulletin(QPointer<bordlg_ZEF>& shown, QWidget* owner, const char* text);
