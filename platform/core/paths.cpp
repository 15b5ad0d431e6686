#include "platform/core/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string ResolveCaseInsensitive(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (path.empty() || fs::exists(path, error)) return path;
  fs::path resolved;
  for (const fs::path& part : fs::path(path)) {
    fs::path next = resolved / part;
    if (!fs::exists(next, error) && part != "/" && part != "." && part != "..") {
      const std::string wanted = lowerCase(part.string());
      const fs::path dir = resolved.empty() ? fs::path(".") : resolved;
      for (const auto& entry : fs::directory_iterator(dir, error)) {
        if (lowerCase(entry.path().filename().string()) == wanted) {
          next = resolved / entry.path().filename();
          break;
        }
      }
    }
    resolved = next;
  }
  return fs::exists(resolved, error) ? resolved.string() : path;
}

std::string ToSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace platform
