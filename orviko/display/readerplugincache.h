// The reader plug-ins loaded so far. A plug-in once loaded stays loaded until the program ends,
// so each file of a series does not load its reader again; a failed load is not remembered, so
// the next file of that kind tries again.
#pragma once

#include <array>

#include "orviko/core/resstring.h"
#include "platform/core/wintypes.h"

class ReaderPluginCache {
 public:
  static constexpr int kMaxModules = 20;

  ReaderPluginCache() = default;
  // Frees every module loaded through this cache.
  ~ReaderPluginCache();
  ReaderPluginCache(const ReaderPluginCache&) = delete;
  ReaderPluginCache& operator=(const ReaderPluginCache&) = delete;

  // The process's cache, made on first use and freed when the application object ends.
  static ReaderPluginCache& Process();

  // The module loaded under `name` (compared exactly); a result below 32 is the platform's
  // load error, or 0 when 20 modules are loaded already.
  HINSTANCE Load(const char* name);
  int Count() const { return count_; }

 private:
  std::array<HINSTANCE, kMaxModules> modules_{};
  std::array<ResString, kMaxModules> names_;
  int count_{0};
};
