/*
 * Turns directory and file names into paths as they are spelled on disk, then leaves the work to
 * the platform file functions. Copying and moving look up the whole source path but only the
 * directory of the target, so the target file takes the name exactly as given. Opening and
 * deleting go through existingBelow, which separates the base from the part below it again after
 * the lookup, because only that part is held to the rule against links.
 */
#include "orviko/model/fileops.h"

#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"

namespace {

std::string existingPath(std::string_view path) {
  return platform::ResolveCaseInsensitive(platform::ToSlashes(std::string(path)));
}

// `base` / `name` as spelled on disk, split again where `name` starts.
struct PathBelowBase {
  std::string base;
  std::filesystem::path below;
};

// Nothing below the base for a name that is not a plain subdirectory.
PathBelowBase existingBelow(std::string_view base, std::string_view name) {
  if (!IsPlainSubdirectory(name)) return {};
  const std::filesystem::path below = std::filesystem::path(platform::ToSlashes(std::string(name))).lexically_normal();
  const std::filesystem::path resolved(existingPath(JoinPath(base, name).Text()));
  // The split counts from the end, since the lookup may respell any component. Base "data/KUVAT"
  // and name "R" found as "data/Kuvat/r" give one part of three components, so firstBelow is 2,
  // the base "data/Kuvat" and the rest "r".
  const auto parts = static_cast<std::size_t>(std::distance(below.begin(), below.end()));
  const std::vector<std::filesystem::path> components(resolved.begin(), resolved.end());
  if (components.size() < parts) return {std::string(base), below};
  const std::size_t firstBelow = components.size() - parts;
  std::filesystem::path above;
  PathBelowBase split;
  for (std::size_t i = 0; i < firstBelow; ++i) above /= components[i];
  for (std::size_t i = firstBelow; i < components.size(); ++i) split.below /= components[i];
  // With no component left for the base, "." stands for the current directory.
  split.base = above.empty() ? std::string(".") : above.string();
  return split;
}

}  // namespace

bool CopyFileKeepTime(std::string_view name, std::string_view from, std::string_view to) {
  return platform::CopyFileKeepingTime(existingPath(JoinPath(from, name).Text()),
                                       JoinPath(existingPath(to), name).Text());
}

platform::OpenDirectory OpenDirectoryBelow(std::string_view base, std::string_view name) {
  const PathBelowBase path = existingBelow(base, name);
  return platform::OpenDirectory::Beneath(path.base, path.below.string());
}

void DeleteDirectory(std::string_view base, std::string_view name) {
  const PathBelowBase path = existingBelow(base, name);
  const platform::OpenDirectory directory = platform::OpenDirectory::Beneath(path.base, path.below.string());
  if (!directory) return;
  for (const platform::DirectoryEntry& entry : directory.Entries(platform::LinkAtName::Refuse)) {
    if (entry.name.starts_with('.')) continue;
    if (S_ISREG(entry.status.st_mode) || S_ISLNK(entry.status.st_mode)) directory.RemoveFile(entry.name);
  }
  // A directory is removed by its last component from the one that holds it: "r" from the base
  // itself, "a/r" as "r" from "a" opened beneath the base.
  const std::filesystem::path holder = path.below.parent_path();
  (holder.empty() ? platform::OpenDirectory::At(path.base) : platform::OpenDirectory::Beneath(path.base, holder.string()))
      .RemoveDirectory(path.below.filename().string());
}

int MoveFileBetween(std::string_view name, std::string_view from, std::string_view to) {
  // A move never replaces a file, as a DOS rename does not: the target must be deleted first.
  const bool moved = platform::MoveFileAtomically(existingPath(JoinPath(from, name).Text()),
                                                  JoinPath(existingPath(to), name).Text(),
                                                  platform::ExistingFile::Keep);
  return moved ? 0 : -1;
}
