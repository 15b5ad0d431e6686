// DOS-style paths on a file system that tells letter cases apart.
#pragma once

#include <string>

namespace platform {

// Where `path` does not exist as spelled, the same path with its components matched without
// regard to case; `path` itself when nothing matches.
std::string ResolveCaseInsensitive(const std::string& path);

// Backslashes in a path from a profile file or the service are separators.
std::string ToSlashes(std::string path);

}  // namespace platform
