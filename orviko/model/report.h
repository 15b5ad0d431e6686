// The program-wide error check: a failed condition becomes a message in the program's words,
// internal errors name their module and line, and running out of memory ends the program.
#pragma once

#include "orviko/model/resstring.h"

// Nothing when `condition` is 0 (returns 0). Otherwise shows text `number` through ReportText,
// with `number` as the message's help context. `module` is the checking module's name ("ZEFAPP",
// "PROFILE", ...) or null for a plain notice; `line` is the report's number that the message
// shows after the module (reportnumbers.h names them), not a line of these files. Texts 10323
// and 10324 end the program with that exit status. Returns 1 when the user answered OK.
int ReportFailure(int condition, int number, const char* module, int line);

// The same for a text the caller composed; `number` is its help context (0 for none).
int ReportText(int condition, const char* text, const char* module, int line, int number);

// A report made now and shown later by whoever tells the user (a series load's failures): the
// arguments of ReportText, or of ReportFailure where `text` is empty.
struct Report {
  int number{0};
  ResString text;  // composed by the caller; empty: text `number`
  const char* module{nullptr};
  int line{0};
};

// Shows `report` as ReportFailure or ReportText does when its condition holds; their result.
int ShowReport(const Report& report);

// The two out-of-memory texts (10323, 10324) are loaded at start-up, before anything can fail,
// and kept to the end, so that reporting memory exhaustion needs no allocation of its own.
void PreloadOutOfMemoryTexts();
void ReleaseOutOfMemoryTexts();

// Queues the end of the message loop with an exit status, as PostQuitMessage does: the handler
// that asks runs to its end first, and long work that waits on another program stops waiting
// (QuitRequested, platform/core/messages.h).
void QueueProgramEnd(int exitStatus);

// For the program's message loop (RunMessageLoop): an end queued before the loop runs (during
// start-up) is queued again, so that it ends the loop as soon as it starts; once the loop has
// ended, one still queued is forgotten and no end is requested any more.
void RequeueProgramEnd();
void ForgetProgramEnd();
