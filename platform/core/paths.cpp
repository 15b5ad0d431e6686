/*
 * Matches names without regard to case on a case-sensitive file system. ResolveCaseInsensitive
 * corrects a path part by part, reading a directory only where the spelling given does not exist;
 * DirectoryNames reads one directory once and answers many lookups from a map of folded names.
 */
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
          // Built from `resolved`, not from the entry's path, so a relative path gains no leading
          // "./".
          next = resolved / entry.path().filename();
          break;
        }
      }
    }
    resolved = next;
  }
  // A path that resolves only in part comes back as given, so the caller keeps its own spelling
  // throughout.
  return fs::exists(resolved, error) ? resolved.string() : path;
}

DirectoryNames::DirectoryNames(const std::string& directory, Filter filter)
    : directory_(ResolveCaseInsensitive(directory)) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory_.empty() ? "." : directory_, error)) {
    std::string name = entry.path().filename().string();
    if (filter && !filter(name)) continue;
    // The first spelling read stays in the map: after README, a Readme is not stored and only sets
    // the flag that Find uses.
    severalSpellings_ |= !byFoldedName_.emplace(FoldCase(name), std::move(name)).second;
  }
}

std::string DirectoryNames::path(std::string_view name) const {
  return directory_.empty() ? std::string(name) : directory_ + "/" + std::string(name);
}

std::string DirectoryNames::Find(std::string_view name) const {
  const auto found = byFoldedName_.find(FoldCase(name));
  if (found == byFoldedName_.end()) return {};
  if (found->second == name) return path(name);
  // Only a directory that holds one name in several spellings may hold the one asked for
  // besides the one kept.
  std::error_code error;
  if (severalSpellings_ && std::filesystem::exists(path(name), error)) return path(name);
  return path(found->second);
}

std::string ToSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace platform
