// BMPPIX's reader on arbitrary bytes: it must return an image or 0, and free all else.
#include <cstddef>
#include <cstdint>

#include "platform/core/globalmem.h"
#include "readers/bmppix/bmpreader.h"
#include "testsupport/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (HGLOBAL image = bmppix::ReadBmpFile(fuzzing::InputFile(data, size).c_str())) GlobalFree(image);
  return 0;
}
