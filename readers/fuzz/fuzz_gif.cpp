// GIFPIX's decoder on arbitrary bytes: it must return an image or 0, and free all else. Screens
// of every size are tried: those beyond the reader's limit are refused before any block is
// allocated.
#include <cstddef>
#include <cstdint>

#include "platform/core/globalmem.h"
#include "readers/gifpix/gifdecoder.h"
#include "testsupport/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (HGLOBAL image = gifpix::ReadGifFile(fuzzing::InputFile(data, size).c_str())) GlobalFree(image);
  return 0;
}
