#include "orviko/frames/readerplugincache.h"

#include <strings.h>

#include <QCoreApplication>

#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/modules.h"

namespace {

ReaderPluginCache* processCache = nullptr;

// The package's GIF and BMP readers keep nothing between calls but their logs, to which they
// append whole lines, so they may read several files at once. The JPEG reader starts a program
// for each file through process-wide state, and a reader the package does not know may do
// anything: those read on the window thread only.
constexpr const char* kReadersOfSeveralAtOnce[] = {"GIFPIX.DLL", "BMPPIX.DLL"};

bool readsSeveralAtOnce(const char* moduleName) {
  for (const char* known : kReadersOfSeveralAtOnce)
    if (strcasecmp(known, moduleName) == 0) return true;
  return false;
}

void releaseProcessCache() {
  delete processCache;
  processCache = nullptr;
}

}  // namespace

ReaderPluginCache::~ReaderPluginCache() {
  for (int i = 0; i < count_; ++i) FreeLibrary(loaded_[i].module);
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

ReaderPluginCache::Reader ReaderPluginCache::ForFile(const char* path) {
  Reader reader{ImageFileExtension(path)};
  for (int i = 0; i < count_; ++i) {
    if (loaded_[i].extension == reader.extension) {
      reader.entry = loaded_[i].entry;
      reader.severalAtOnce = loaded_[i].severalAtOnce;
      return reader;
    }
  }
  const ResString moduleName =
      FormatText(ResString(textnumber::kPluginNameFormat).Text(), {reader.extension.c_str()});
  const HINSTANCE module = LoadLibrary(moduleName.Text());
  if (module <= HANDLE_ERROR_LIMIT) {
    reader.loadError = module;
    return reader;
  }
  if (count_ == kMaxModules) {
    FreeLibrary(module);
    reader.loadError = ERROR_OUT_OF_MEMORY;
    return reader;
  }
  reader.entry = reinterpret_cast<ReadImageFileProc>(
      GetProcAddress(module, ResString(textnumber::kReadEntryName).Text()));
  reader.severalAtOnce = readsSeveralAtOnce(moduleName.Text());
  loaded_[count_++] = Loaded{reader.extension, module, reader.entry, reader.severalAtOnce};
  return reader;
}
