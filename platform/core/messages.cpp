/*
 * Runs one process-wide hook, and only on the thread that installed it, either throttled by the
 * minimum interval or at once.
 */
#include "platform/core/messages.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

DispatchHook installedHook = nullptr;
std::thread::id hookThread;
Clock::duration minimumInterval{};
Clock::time_point lastRun{};

bool onHookThread() { return installedHook && std::this_thread::get_id() == hookThread; }

void runHook() {
  installedHook();
  // Taken after the hook returns, so the interval runs from its end and a slow hook does not make
  // the next point due at once.
  lastRun = Clock::now();
}

}  // namespace

void SetDispatchHook(DispatchHook hook, int minimumIntervalMs) {
  installedHook = hook;
  hookThread = std::this_thread::get_id();
  minimumInterval = std::chrono::milliseconds(minimumIntervalMs);
  lastRun = {};
}

void DispatchPendingMessages() {
  if (!onHookThread()) return;
  if (minimumInterval > Clock::duration::zero() && Clock::now() - lastRun < minimumInterval) return;
  runHook();
}

void DrainPendingMessages() {
  if (onHookThread()) runHook();
}
