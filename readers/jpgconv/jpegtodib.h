// JPGCONV's decoding: a JPEG file through libjpeg, its colours always quantised to a palette,
// written as a PackedDib into the TransferBuffer.
#pragma once

#include <cstdio>
#include <functional>

#include "platform/core/wintypes.h"
#include "readers/common/transferbuffer.h"
#include "readers/jpgconv/jpegoptions.h"

namespace jpgconv {

// The decoder's messages, one per line; dropped when there is no log.
class MessageLog {
 public:
  explicit MessageLog(std::FILE* file) : file_(file) {}
  void Write(const char* text) const {
    if (file_) std::fprintf(file_, "%s\n", text);
  }

 private:
  std::FILE* file_;
};

struct DecodeOutcome {
  bool failed{false};    // a fatal message was written
  bool warnings{false};  // the library counted warnings
};

// Decodes `jpeg` into `transfer`. `imageReady` receives the PackedDib's size as soon as the
// block is complete, before the library's own end of decoding.
DecodeOutcome DecodeJpegToDib(std::FILE* jpeg, const JpegOptions& options,
                              readers::TransferBuffer& transfer, const MessageLog& log,
                              const std::function<void(DWORD bytes)>& imageReady);

}  // namespace jpgconv
