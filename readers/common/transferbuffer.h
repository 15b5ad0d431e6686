// The link between JPGPIX and JPGCONV. JPGPIX creates the TransferBuffer, a 500,000-byte block
// of shared memory, and a notice channel (a pipe), and passes both to JPGCONV as inherited file
// descriptors, in decimal on its command line. JPGCONV writes the PackedDib into the buffer and
// then the number of bytes it wrote (0 when it failed) as one decimal line on the channel.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/core/wintypes.h"

namespace readers {

inline constexpr std::size_t kTransferBufferBytes = 500000;

class TransferBuffer {
 public:
  // A new zero-filled block; invalid when it cannot be made.
  static TransferBuffer Create(std::size_t bytes);
  // A block passed in by descriptor.
  static TransferBuffer Attach(int fd);

  TransferBuffer() = default;
  TransferBuffer(TransferBuffer&& other) noexcept;
  TransferBuffer& operator=(TransferBuffer&& other) noexcept;
  ~TransferBuffer();

  int fd() const { return fd_; }
  // The block's size; 0 when the descriptor is no block.
  std::size_t Size() const;
  // The first `bytes` of the block (at most Size()), mapped for writing with their pages
  // present, or nullptr when they cannot be mapped.
  BYTE* Map(std::size_t bytes);
  // Copies the first `bytes` of the block to `into`; false when they are not all there.
  bool CopyOut(void* into, std::size_t bytes) const;

 private:
  void Release();

  int fd_{-1};
  bool owned_{false};
  BYTE* mapping_{nullptr};
  std::size_t mappedBytes_{0};
};

// The notice line: the byte count in decimal and a line feed.
bool WriteNotice(int fd, DWORD bytes);
// The byte count from what arrived on the channel; nullopt until a whole line has arrived.
std::optional<DWORD> ParseNotice(std::string_view received);

}  // namespace readers
