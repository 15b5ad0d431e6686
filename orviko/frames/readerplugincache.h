// The reader plug-ins loaded so far, one per image file extension. A plug-in once loaded stays
// loaded until the program ends, so the files of a series find their reader's entry without
// building its name or loading it again; a failed load is not remembered, so the next file of
// that kind tries again.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/core/wintypes.h"
#include "readers/imagereader.h"

class ReaderPluginCache {
 public:
  static constexpr int kMaxModules = 20;

  // What an image file finds: its extension and its reader's entry, which is null when the
  // module did not load (`loadError` then holds the platform's load error, or
  // ERROR_OUT_OF_MEMORY, which is 0, when 20 modules are loaded already) or has no read entry
  // (`loadError` holds nothing).
  // `severalAtOnce`: the entry may read several files at once on other threads than the
  // window's.
  struct Reader {
    std::string extension;
    ReadImageFileProc entry{nullptr};
    std::optional<HINSTANCE> loadError{};
    bool severalAtOnce{false};
  };

  ReaderPluginCache() = default;
  // Frees every module loaded through this cache.
  ~ReaderPluginCache();
  ReaderPluginCache(const ReaderPluginCache&) = delete;
  ReaderPluginCache& operator=(const ReaderPluginCache&) = delete;

  // The process's cache, made on first use and freed when the application object ends.
  static ReaderPluginCache& Process();

  // The reader of the file at `path`, by its extension (compared exactly).
  Reader ForFile(const char* path);
  int Count() const { return count_; }

 private:
  struct Loaded {
    std::string extension;
    HINSTANCE module{0};
    ReadImageFileProc entry{nullptr};
    bool severalAtOnce{false};
  };

  std::array<Loaded, kMaxModules> loaded_{};
  int count_{0};
};
