// Long work keeps the windows alive by dispatching pending messages at regular points. The GUI
// programs install a hook that processes pending Qt events; where no windows exist it does
// nothing. The hook lives in this shared library so that a program and its plug-ins see the same.
#pragma once

using DispatchHook = void (*)();

// Installs `hook` for the calling thread, the one whose windows it serves. With
// `minimumIntervalMs` the regular points run it at most that often: a reader that reaches a
// point after every row would otherwise spend more time on the loop than on the image.
void SetDispatchHook(DispatchHook hook, int minimumIntervalMs = 0);

// A regular point of long work. On any other thread than the hook's, nothing happens: windows
// belong to theirs.
void DispatchPendingMessages();

// Every pending message now, however recently the last regular point ran: where the program
// relies on nothing being left in the queue (before a series is loaded anew).
void DrainPendingMessages();

// Whether the program has been asked to end (a termination signal, an end of its message loop
// queued by the program itself). Long work that waits on another program stops waiting then
// and gives up what it waited for, as a quit message ends a wait loop. The program sets it when
// the request comes and clears it once its message loop has ended.
void SetQuitRequested(bool requested);
bool QuitRequested();
