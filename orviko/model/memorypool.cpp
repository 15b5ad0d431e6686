#include "orviko/model/memorypool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void* pool = nullptr;

// Called by operator new when an allocation fails. The first failure frees the pool and lets
// the allocation retry; with the pool gone the handler steps aside, so that the next failure
// takes the ordinary road (a null result, or std::bad_alloc) instead of retrying for ever.
void releasePoolOnFailure() {
  if (pool) {
    ReleaseSafetyPool();
  } else {
    std::set_new_handler(nullptr);
  }
}

}  // namespace

bool ReserveSafetyPool(std::size_t bytes) {
  if (pool) return true;
  pool = std::malloc(bytes);
  if (!pool) return false;
  std::memset(pool, 0xA5, bytes);
  std::set_new_handler(releasePoolOnFailure);
  return true;
}

void ReleaseSafetyPool() {
  std::free(pool);
  pool = nullptr;
}

bool SafetyPoolHeld() { return pool != nullptr; }
