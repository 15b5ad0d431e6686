// BMPPIX's reader on arbitrary bytes: it must return an image or 0, and free all else.
#include <cstddef>
#include <cstdint>

#include "bmpreader.h"
#include "fuzzinput.h"
#include "globalmem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (HGLOBAL image = bmppix::ReadBmpFile(fuzzing::InputFile(data, size).c_str())) GlobalFree(image);
  return 0;
}
