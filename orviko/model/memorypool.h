// The memory safety pool: a reserve held from start-up on and given back the moment memory runs
// out, so that the out-of-memory report can still build and show its message box.
//
// The reserve is a committed block (its pages are written, so it is real memory, not only
// address space). It is given back in two ways: by the new-handler, when an operator new of any
// code in the process fails (the failed request is then retried with the reserve free), and by
// the out-of-memory report itself, which releases it before it shows anything, since most
// allocation failures here surface as a null result from malloc or GlobalAlloc rather than
// through operator new.
#pragma once

#include <cstddef>

// Large enough for a Qt message box with its window, fonts and backing store.
inline constexpr std::size_t kSafetyPoolBytes = 2 * 1024 * 1024;

// Reserves the pool unless it is held already; false when the memory cannot be had.
bool ReserveSafetyPool(std::size_t bytes = kSafetyPoolBytes);
// Gives the pool back; nothing when it is not held.
void ReleaseSafetyPool();
bool SafetyPoolHeld();
