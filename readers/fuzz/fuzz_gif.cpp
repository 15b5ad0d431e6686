// GIFPIX's decoder on arbitrary bytes: it must return an image or 0, and free all else.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/globalmem.h"
#include "readers/fuzz/fuzzinput.h"
#include "readers/gifpix/gifdecoder.h"

namespace {

constexpr std::size_t kScreenSizeOffset = 6;
constexpr std::uint8_t kLargestHighByte = 0x0F;

}  // namespace

// The screen's width and height are kept below 4096: a block of gigabytes costs the address
// sanitizer most of a second to set up, which would starve the search. Huge screens are
// covered by the regression files.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> input(data, data + size);
  for (std::size_t highByte : {kScreenSizeOffset + 1, kScreenSizeOffset + 3})
    if (highByte < input.size()) input[highByte] &= kLargestHighByte;
  if (HGLOBAL image = gifpix::ReadGifFile(fuzzing::InputFile(input.data(), input.size()).c_str())) GlobalFree(image);
  return 0;
}
