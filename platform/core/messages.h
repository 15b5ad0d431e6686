// Long work keeps the windows alive by dispatching pending messages at regular points. The GUI
// programs install a hook that processes pending Qt events; where no windows exist it does
// nothing. The hook lives in this shared library so that a program and its plug-ins see the same.
#pragma once

using DispatchHook = void (*)();

void SetDispatchHook(DispatchHook hook);
void DispatchPendingMessages();
