#include "platform/core/messages.h"

namespace {
DispatchHook installedHook = nullptr;
}

void SetDispatchHook(DispatchHook hook) { installedHook = hook; }

void DispatchPendingMessages() {
  if (installedHook) installedHook();
}
