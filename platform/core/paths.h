// DOS-style paths on a file system that tells letter cases apart.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// Where `path` does not exist as spelled, the same path with its components matched without
// regard to case; `path` itself when nothing matches.
std::string ResolveCaseInsensitive(const std::string& path);

// The names of one directory, listed once, for looking up many names that may not exist as
// spelled: a lookup costs no further directory scan.
class DirectoryNames {
 public:
  using Filter = bool (*)(std::string_view name);

  // Lists `directory` (itself found without regard to case), keeping the names that `filter`
  // accepts, or all without one; a missing directory holds no names.
  explicit DirectoryNames(const std::string& directory, Filter filter = nullptr);

  // The path of `name` (one the filter accepts) in the directory: as spelled when it is there,
  // else the name that differs only in case; empty when there is neither.
  std::string Find(std::string_view name) const;
  const std::string& Directory() const { return directory_; }

 private:
  std::string path(std::string_view name) const;

  std::string directory_;
  std::unordered_map<std::string, std::string> byFoldedName_;  // the first of several spellings
  bool severalSpellings_{false};
};

// Backslashes in a path from a profile file or the service are separators.
std::string ToSlashes(std::string path);

}  // namespace platform
