#include "orviko/display/readerplugincache.h"

#include <QCoreApplication>
#include <cstring>

#include "platform/core/modules.h"

namespace {

ReaderPluginCache* processCache = nullptr;

void releaseProcessCache() {
  delete processCache;
  processCache = nullptr;
}

}  // namespace

ReaderPluginCache::~ReaderPluginCache() {
  for (int i = 0; i < count_; ++i) FreeLibrary(modules_[i]);
}

ReaderPluginCache& ReaderPluginCache::Process() {
  if (!processCache) {
    processCache = new ReaderPluginCache;
    // The modules must be freed while the platform's module table still exists, that is before
    // static destruction; the application object ends first.
    if (QCoreApplication::instance()) qAddPostRoutine(releaseProcessCache);
  }
  return *processCache;
}

HINSTANCE ReaderPluginCache::Load(const char* name) {
  for (int i = 0; i < count_; ++i)
    if (std::strcmp(names_[i].Text(), name) == 0) return modules_[i];
  const HINSTANCE module = LoadLibrary(name);
  if (module <= HANDLE_ERROR_LIMIT) return module;
  if (count_ == kMaxModules) {
    FreeLibrary(module);
    return ERROR_OUT_OF_MEMORY;
  }
  modules_[count_] = module;
  names_[count_].Assign(name);
  ++count_;
  return module;
}
