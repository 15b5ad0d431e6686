// PNGPIX's reader on arbitrary bytes: it must return an image or 0, and free all else.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/globalmem.h"
#include "readers/pngpix/pngreader.h"
#include "testsupport/fuzzinput.h"

namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkFrame = 12;  // length, type, CRC

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Every whole chunk gets its right CRC: a mutated chunk would otherwise nearly always end at
// its CRC check, and the search would never reach the pixels. CRC failures are tested apart.
void MendCrcs(std::vector<std::uint8_t>& file) {
  std::size_t at = kSignatureBytes;
  while (at + kChunkFrame <= file.size()) {
    const std::uint64_t length = BigEndian32(&file[at]);
    if (length > file.size() - at - kChunkFrame) return;
    const auto crc = static_cast<std::uint32_t>(crc32(0, &file[at + 4], static_cast<uInt>(length + 4)));
    std::uint8_t* out = &file[at + 8 + length];
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += kChunkFrame + length;
  }
}

}  // namespace

// The file's size bounds what its header may claim (deflate packs at most 1032 bytes into one),
// so no size needs to be kept down here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> input(data, data + size);
  MendCrcs(input);
  if (HGLOBAL image = pngpix::ReadPngFile(fuzzing::InputFile(input.data(), input.size()).c_str())) GlobalFree(image);
  return 0;
}
