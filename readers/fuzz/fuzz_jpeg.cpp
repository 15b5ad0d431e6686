// JPGCONV's decoding on arbitrary bytes, under option sets chosen by the input's last byte.
// The decoding must end with an image in the transfer buffer or a fatal message, never worse.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "readers/common/transferbuffer.h"
#include "readers/jpgconv/jpegtodib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static readers::TransferBuffer transfer = readers::TransferBuffer::Create(readers::kTransferBufferBytes);
  static std::FILE* log = std::fopen("/dev/null", "w");
  if (size == 0) return 0;
  const std::uint8_t choice = data[size - 1];
  jpgconv::JpegOptions options;
  options.grayScale = choice & 1;
  options.onePass = choice & 2;
  options.smooth = choice & 4;
  options.fastDct = !(choice & 8);
  options.dither = (choice >> 4) & 3;
  options.colors = (choice & 0x40) ? 16 : 128;
  std::FILE* jpeg = fmemopen(const_cast<std::uint8_t*>(data), size - 1, "rb");
  if (!jpeg) return 0;
  DWORD reported = 0;
  jpgconv::DecodeJpegToDib(jpeg, options, transfer, jpgconv::MessageLog(log),
                           [&reported](DWORD bytes) { reported = bytes; });
  std::fclose(jpeg);
  if (reported > transfer.Size()) std::abort();
  return 0;
}
