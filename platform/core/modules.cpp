/*
 * Loads plug-in libraries by their DOS names and keeps one reference-counted record for each
 * canonical path. The handle given out is the address of that record, and the functions that take
 * a handle look it up in the list before they use it. A name is turned into a file by trying the
 * platform's own suffix first, without regard to case. The version of a loaded module is read from
 * the ELF notes already mapped into memory, not from its file.
 */
#include "platform/core/modules.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/paths.h"
#include "platform/core/windir.h"

namespace {

// One loaded library; references counts the LoadLibrary calls that FreeLibrary has not yet
// matched.
struct LoadedModule {
  void* library{nullptr};
  std::string path;
  int references{0};
};

// The records are held by pointer because their addresses serve as handles: they must not move
// when the vector grows.
std::vector<std::unique_ptr<LoadedModule>>& loadedModules() {
  static std::vector<std::unique_ptr<LoadedModule>> modules;
  return modules;
}

// Compares addresses without reading through the handle, so a null handle or an error code
// returned by LoadLibrary finds nothing.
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

// Only the text is lowered, so the suffix must be passed in lower case.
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

// An exact match wins; otherwise the first entry that differs only in case, in the directory's own
// order. The result is empty when nothing matches or the directory cannot be opened.
std::string findIgnoringCase(const std::filesystem::path& dir, const std::string& name) {
  std::error_code error;
  if (std::filesystem::exists(dir / name, error)) return (dir / name).string();
  const std::string wanted = lowerCase(name);
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (lowerCase(entry.path().filename().string()) == wanted) return entry.path().string();
  return {};
}

// The package note: owner "FDO", a JSON object of names and values as its description.
constexpr const char kPackageNoteOwner[] = "FDO";
constexpr ElfW(Word) kPackageNoteType = 0xcafe1a7e;
// Matched literally, so the note must have no space around the colon.
constexpr std::string_view kFileVersionName = "\"fileVersion\":\"";

// The value of the file version in a package note, written as the build writes it.
std::string fileVersionIn(std::string_view metadata) {
  const std::size_t start = metadata.find(kFileVersionName);
  if (start == std::string_view::npos) return {};
  const std::string_view rest = metadata.substr(start + kFileVersionName.size());
  const std::size_t end = rest.find('"');
  return end == std::string_view::npos ? std::string() : std::string(rest.substr(0, end));
}

// The package note among the notes of one loaded segment; its name and description are padded
// to the segment's alignment.
std::string fileVersionInNotes(const char* at, const char* end, std::size_t alignment) {
  // Rounds up to the alignment: with 4, a size of 5 takes 8 bytes and a size of 8 stays 8.
  const auto padded = [alignment](std::size_t size) { return (size + alignment - 1) / alignment * alignment; };
  while (static_cast<std::size_t>(end - at) >= sizeof(ElfW(Nhdr))) {
    ElfW(Nhdr) note;
    std::memcpy(&note, at, sizeof note);
    const std::size_t nameBytes = padded(note.n_namesz);
    const std::size_t noteBytes = sizeof note + nameBytes + padded(note.n_descsz);
    // A note that claims more bytes than remain ends the walk, before its name or description is
    // read.
    if (noteBytes > static_cast<std::size_t>(end - at)) return {};
    const char* name = at + sizeof note;
    const char* description = name + nameBytes;
    // The name size counts the closing NUL, so it is 4 for the owner. The description is cut at
    // its first NUL, which drops any padding counted in its size.
    if (note.n_type == kPackageNoteType && note.n_namesz == sizeof kPackageNoteOwner &&
        std::memcmp(name, kPackageNoteOwner, sizeof kPackageNoteOwner) == 0)
      return fileVersionIn(std::string_view(description, strnlen(description, note.n_descsz)));
    at += noteBytes;
  }
  return {};
}

struct VersionSearch {
  const link_map* module{nullptr};
  std::string version;
};

// Called by dl_iterate_phdr for each loaded object: 0 goes on to the next one, 1 stops. Load
// address and name must both match the module's link map. Its note segments are then searched
// until one yields a version.
int searchLoadedObject(dl_phdr_info* object, std::size_t, void* data) {
  auto* search = static_cast<VersionSearch*>(data);
  if (object->dlpi_addr != search->module->l_addr || std::strcmp(object->dlpi_name, search->module->l_name) != 0)
    return 0;
  for (ElfW(Half) i = 0; i < object->dlpi_phnum && search->version.empty(); ++i) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    const char* notes = reinterpret_cast<const char*>(object->dlpi_addr + segment.p_vaddr);
    // Any alignment but 8 counts as 4, so a segment that states 0 cannot lead to a division by
    // zero.
    search->version = fileVersionInNotes(notes, notes + segment.p_memsz, segment.p_align == 8 ? 8 : 4);
  }
  return 1;
}

}  // namespace

namespace platform {

// A name without a directory is looked for in the program's directory. For a module, "GIFPIX.DLL"
// is first sought as "GIFPIX.so", which also finds "gifpix.so", and then under the name as given.
// Empty when neither exists or the name ends in a slash.
std::string ResolveProgramFile(const std::string& dosName, FileKind kind) {
  std::filesystem::path given(ToSlashes(dosName));
  std::filesystem::path dir = given.has_parent_path() ? given.parent_path()
                                                      : std::filesystem::path(ProgramDirectory());
  dir = ResolveCaseInsensitive(dir.string());
  std::string file = given.filename().string();
  if (file.empty()) return {};
  if (std::string found = findIgnoringCase(dir, platformFileName(file, kind)); !found.empty())
    return found;
  return findIgnoringCase(dir, file);
}

}  // namespace platform

HINSTANCE LoadLibrary(const char* name) {
  if (!name) return ERROR_FILE_NOT_FOUND;
  const std::string path = platform::ResolveProgramFile(name, platform::FileKind::Module);
  if (path.empty()) return ERROR_FILE_NOT_FOUND;
  // Different spellings of a path, or links to one file, come down to the same string here and so
  // share one record.
  const std::string canonical = std::filesystem::weakly_canonical(path).string();
  for (auto& module : loadedModules()) {
    if (module->path == canonical) {
      ++module->references;
      return reinterpret_cast<HINSTANCE>(module.get());
    }
  }
  // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call;
  // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
  void* library = dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return ERROR_INVALID_EXE;
  auto module = std::make_unique<LoadedModule>();
  module->library = library;
  module->path = canonical;
  module->references = 1;
  const auto handle = reinterpret_cast<HINSTANCE>(module.get());
  loadedModules().push_back(std::move(module));
  // Runs on the first load only. The record is already in the list, so the library can use its
  // handle from within this call.
  if (auto libMain = reinterpret_cast<LibMainProc>(dlsym(library, "LIBMAIN"))) libMain(handle);
  return handle;
}

void FreeLibrary(HINSTANCE handle) {
  LoadedModule* module = findModule(handle);
  // Only the release that brings the count to 0 goes on to unload.
  if (!module || --module->references > 0) return;
  // WEP is code of the library, so it has to run before dlclose; the record goes last and the
  // handle stays valid until then.
  if (auto wep = reinterpret_cast<WepProc>(dlsym(module->library, "WEP"))) wep(0);
  dlclose(module->library);
  auto& modules = loadedModules();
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

std::string GetModuleFileVersion(HINSTANCE handle) {
  LoadedModule* module = findModule(handle);
  link_map* map = nullptr;
  // The link map supplies the load address and name by which the search recognises this module.
  if (!module || dlinfo(module->library, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  VersionSearch search{map, {}};
  dl_iterate_phdr(searchLoadedObject, &search);
  return search.version;
}
