// Sequential reading of one image file, through a caller's chunk buffer (the GIF reader reads
// its file in 32 KB chunks) or, without one, straight from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/wintypes.h"

namespace readers {

class FileReader {
 public:
  explicit FileReader(std::span<BYTE> chunkBuffer = {}) : buffer_(chunkBuffer) {}
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Only a regular file opens: a named pipe or a device counts as a file that cannot be
  // opened, and is never waited for.
  bool Open(const char* path);
  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to `count` bytes; fewer only at the end of the file (or on a read error).
  std::size_t Read(void* into, std::size_t count);
  std::optional<BYTE> ReadByte() {
    if (position_ < filled_) return buffer_[position_++];
    BYTE byte = 0;
    return Read(&byte, 1) == 1 ? std::optional<BYTE>(byte) : std::nullopt;
  }
  // Bytes left before the end of the file; nullopt when its size cannot be told.
  std::optional<std::uint64_t> BytesLeft() const;

 private:
  std::size_t ReadFromFile(BYTE* into, std::size_t count);

  int fd_{-1};
  std::uint64_t fileOffset_{0};
  bool endReached_{false};  // a read came back short: the rest of the file is in the buffer
  std::span<BYTE> buffer_;
  std::size_t filled_{0};
  std::size_t position_{0};
};

}  // namespace readers
