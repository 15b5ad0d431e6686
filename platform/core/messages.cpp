#include "platform/core/messages.h"

#include <chrono>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

DispatchHook installedHook = nullptr;
std::thread::id hookThread;
Clock::duration minimumInterval{};
// Empty until the hook first runs: the first point always runs it, however short the time
// since the machine started (the clock's zero).
std::optional<Clock::time_point> lastRun;

bool onHookThread() { return installedHook && std::this_thread::get_id() == hookThread; }

void runHook() {
  installedHook();
  lastRun = Clock::now();
}

}  // namespace

void SetDispatchHook(DispatchHook hook, int minimumIntervalMs) {
  installedHook = hook;
  hookThread = std::this_thread::get_id();
  minimumInterval = std::chrono::milliseconds(minimumIntervalMs);
  lastRun.reset();
}

void DispatchPendingMessages() {
  if (!onHookThread()) return;
  if (minimumInterval > Clock::duration::zero() && lastRun && Clock::now() - *lastRun < minimumInterval) return;
  runHook();
}

void DrainPendingMessages() {
  if (onHookThread()) runHook();
}
