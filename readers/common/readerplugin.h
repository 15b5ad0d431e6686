// What the three reader plug-ins have in common around their entries.
#pragma once

#include <new>

#include "platform/core/wintypes.h"

// The module's description text, kept in a section of its own ("readelf -p .pilvikko.description").
#define PILVIKKO_MODULE_DESCRIPTION(text) \
  [[gnu::used, gnu::section(".pilvikko.description")]] static const char kModuleDescription[] = text

namespace readers {

// READIMAGEFILE is called from C: running out of memory inside a reader is "no image".
template <typename Read>
HGLOBAL GuardedRead(Read read) noexcept {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace readers
