/*
 * Runs one installed callback at the regular points of long work, on the thread that installed it
 * and no oftener than its minimum interval, and keeps one quit flag for the process beside it.
 */
#include "platform/core/messages.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

DispatchHook installedHook = nullptr;
std::thread::id hookThread;
Clock::duration minimumInterval{};
// None until the hook has run: the clock's zero is the machine's boot, not long ago.
std::optional<Clock::time_point> lastRun;
std::atomic<bool> quitRequested{false};

bool onHookThread() { return installedHook && std::this_thread::get_id() == hookThread; }

void runHook() {
  installedHook();
  // Timed after the hook returns, so its own running time does not count: with 50 ms, a 30 ms hook
  // rests 50 ms more.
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

void SetQuitRequested(bool requested) { quitRequested = requested; }

bool QuitRequested() { return quitRequested; }
