/*
 * Reads at most maxBytes from the start of a file, drops a character the limit cut in two, and
 * decodes the rest; a file that cannot be opened gives empty text.
 */
#include "orviko/display/textfile.h"

#include <fstream>
#include <string_view>

#include "platform/core/paths.h"
#include "platform/core/textcodec.h"

namespace {

// The longest UTF-8 sequence less its first byte: what a cut can leave incomplete.
constexpr std::size_t kMostContinuationBytes = 3;

}  // namespace

std::string ReadTextFile(const std::string& path, std::size_t maxBytes) {
  std::ifstream file(platform::ResolveCaseInsensitive(path), std::ios::binary);
  if (!file) return {};
  std::string bytes(maxBytes, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  // Only a full buffer can have been cut: with maxBytes 10 and a three-byte character starting at
  // the ninth byte, cut 2 leaves 8 valid bytes.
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
