#include "orviko/frames/textfile.h"

#include <cstdio>
#include <string_view>

#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"

namespace {

// The longest UTF-8 sequence less its first byte: what a cut can leave incomplete.
constexpr std::size_t kMostContinuationBytes = 3;

}  // namespace

// Opened as every input is: a named pipe standing as a text would hold up the window until
// some program wrote to it.
std::string ReadTextFile(const std::string& path, std::size_t maxBytes) {
  std::FILE* file = platform::OpenInputStream(platform::ResolveCaseInsensitive(path));
  if (!file) return {};
  std::string bytes(maxBytes, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  if (bytes.size() == maxBytes && !platform::IsValidUtf8(bytes)) {
    for (std::size_t cut = 1; cut <= kMostContinuationBytes && cut < bytes.size(); ++cut) {
      if (platform::IsValidUtf8(std::string_view(bytes).substr(0, bytes.size() - cut))) {
        bytes.resize(bytes.size() - cut);
        break;
      }
    }
  }
  return platform::DecodeLegacyText(bytes);
}
