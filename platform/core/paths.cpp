#include "platform/core/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/textcodec.h"

namespace platform {

std::string ResolveCaseInsensitive(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (path.empty() || fs::exists(path, error)) return path;
  fs::path resolved;
  for (const fs::path& part : fs::path(path)) {
    fs::path next = resolved / part;
    if (!fs::exists(next, error) && part != "/" && part != "." && part != "..") {
      const std::string wanted = FoldCase(part.string());
      const fs::path dir = resolved.empty() ? fs::path(".") : resolved;
      for (const auto& entry : fs::directory_iterator(dir, error)) {
        if (FoldCase(entry.path().filename().string()) == wanted) {
          next = resolved / entry.path().filename();
          break;
        }
      }
    }
    resolved = next;
  }
  return fs::exists(resolved, error) ? resolved.string() : path;
}

DirectoryNames::DirectoryNames(const std::string& directory)
    : directory_(ResolveCaseInsensitive(directory)) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory_.empty() ? "." : directory_, error)) {
    std::string name = entry.path().filename().string();
    byFoldedName_.emplace(FoldCase(name), name);  // the first of several spellings, as a scan finds it
    spelled_.insert(std::move(name));
  }
}

std::string DirectoryNames::Find(std::string_view name) const {
  std::string found(name);
  if (!spelled_.count(found)) {
    const auto folded = byFoldedName_.find(FoldCase(name));
    if (folded == byFoldedName_.end()) return {};
    found = folded->second;
  }
  return directory_.empty() ? found : directory_ + "/" + found;
}

std::string ToSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace platform
