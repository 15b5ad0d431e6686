/*
 * Finds a module's file from its DOS name, loads it with dlopen and keeps one counted entry per
 * file in a process-wide list. The handle is the entry's own address, so the later calls search
 * the list for it, and an unknown handle gives null, an empty string or no action. LoadLibrary
 * calls the module's LIBMAIN once its entry is listed, and FreeLibrary calls its WEP before the
 * entry goes, each only where exported.
 */
#include "platform/core/modules.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/core/paths.h"
#include "platform/core/windir.h"

namespace {

struct LoadedModule {
  void* library{nullptr};
  std::string path;
  int references{0};
};

// Entries are held by pointer because handles are their addresses: growing the list moves the
// pointers, not the entries.
std::vector<std::unique_ptr<LoadedModule>>& loadedModules() {
  static std::vector<std::unique_ptr<LoadedModule>> modules;
  return modules;
}

LoadedModule* findModule(HINSTANCE handle) {
  for (auto& module : loadedModules())
    if (reinterpret_cast<HINSTANCE>(module.get()) == handle) return module.get();
  return nullptr;
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// `suffix` must already be lower case, since only the text is folded.
bool endsWithIgnoringCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         lowerCase(text.substr(text.size() - suffix.size())) == suffix;
}

// "GIFPIX.DLL" -> "gifpix.so", "telvari.exe" -> "telvari", "lauseko" -> "lauseko.so".
std::string platformFileName(std::string name, platform::FileKind kind) {
  const bool module = kind == platform::FileKind::Module;
  const std::string dosSuffix = module ? ".dll" : ".exe";
  if (endsWithIgnoringCase(name, dosSuffix)) name.resize(name.size() - dosSuffix.size());
  if (module && !endsWithIgnoringCase(name, ".so")) name += ".so";
  return name;
}

std::string findIgnoringCase(const std::filesystem::path& dir, const std::string& name) {
  std::error_code error;
  // An exact match wins over other spellings; otherwise the first match in directory order is
  // taken.
  if (std::filesystem::exists(dir / name, error)) return (dir / name).string();
  const std::string wanted = lowerCase(name);
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (lowerCase(entry.path().filename().string()) == wanted) return entry.path().string();
  return {};
}

}  // namespace

namespace platform {

std::string ResolveProgramFile(const std::string& dosName, FileKind kind) {
  std::filesystem::path given(ToSlashes(dosName));
  std::filesystem::path dir = given.has_parent_path() ? given.parent_path()
                                                      : std::filesystem::path(ProgramDirectory());
  dir = ResolveCaseInsensitive(dir.string());
  std::string file = given.filename().string();
  if (file.empty()) return {};
  // GIFPIX.DLL is first searched as GIFPIX.so, which matches gifpix.so; only then is the name
  // tried as given.
  if (std::string found = findIgnoringCase(dir, platformFileName(file, kind)); !found.empty())
    return found;
  return findIgnoringCase(dir, file);
}

}  // namespace platform

HINSTANCE LoadLibrary(const char* name) {
  if (!name) return ERROR_FILE_NOT_FOUND;
  const std::string path = platform::ResolveProgramFile(name, platform::FileKind::Module);
  if (path.empty()) return ERROR_FILE_NOT_FOUND;
  // Links and dot parts are resolved so that two routes to one file share one entry and LIBMAIN
  // runs once.
  const std::string canonical = std::filesystem::weakly_canonical(path).string();
  for (auto& module : loadedModules()) {
    if (module->path == canonical) {
      ++module->references;
      return reinterpret_cast<HINSTANCE>(module.get());
    }
  }
  void* library = dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return ERROR_INVALID_EXE;
  auto module = std::make_unique<LoadedModule>();
  module->library = library;
  module->path = canonical;
  module->references = 1;
  const auto handle = reinterpret_cast<HINSTANCE>(module.get());
  loadedModules().push_back(std::move(module));
  // The entry is listed first, so LIBMAIN can already use its handle with GetProcAddress or
  // GetModuleFileName.
  if (auto libMain = reinterpret_cast<LibMainProc>(dlsym(library, "LIBMAIN"))) libMain(handle);
  return handle;
}

void FreeLibrary(HINSTANCE handle) {
  LoadedModule* module = findModule(handle);
  if (!module || --module->references > 0) return;
  // WEP must run before dlclose, while its code is still mapped and its handle still resolves.
  if (auto wep = reinterpret_cast<WepProc>(dlsym(module->library, "WEP"))) wep(0);
  dlclose(module->library);
  auto& modules = loadedModules();
  // Searched afresh because WEP may itself have loaded or freed modules and shifted the positions.
  modules.erase(std::find_if(modules.begin(), modules.end(),
                             [module](const auto& m) { return m.get() == module; }));
}

void* GetProcAddress(HINSTANCE handle, const char* entryName) {
  LoadedModule* module = findModule(handle);
  return module && entryName ? dlsym(module->library, entryName) : nullptr;
}

std::string GetModuleFileName(HINSTANCE handle) {
  LoadedModule* module = findModule(handle);
  return module ? module->path : std::string();
}
