// Whether the program may show its non-fatal notices and questions: off while it runs
// unattended (the macro presentation) and during automatic reloads of a series.
#pragma once

bool MessagesAllowed();
void SetMessagesAllowed(bool allowed);
