// A zero-filled global memory block, locked while it is held here. A reader allocates its working
// memory and its result this way; the result leaves through Release, everything else is freed
// on every path by the destructor.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/core/globalmem.h"

namespace readers {

class GlobalBuffer {
 public:
  // A caller that writes every byte itself saves the zero fill.
  enum class Fill { Zero, None };

  GlobalBuffer() = default;
  // Empty when the block cannot be allocated, also when it would not fit a 32-bit size.
  explicit GlobalBuffer(std::uint64_t bytes, Fill fill = Fill::Zero) {
    if (bytes > UINT32_MAX) return;
    block_ = GlobalAlloc(fill == Fill::Zero ? GHND : GMEM_MOVEABLE, static_cast<DWORD>(bytes));
    if (!block_) return;
    data_ = static_cast<BYTE*>(GlobalLock(block_));
    if (!data_) block_ = GlobalFree(block_);
  }
  GlobalBuffer(GlobalBuffer&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), data_(std::exchange(other.data_, nullptr)) {}
  GlobalBuffer& operator=(GlobalBuffer&& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(data_, other.data_);
    return *this;
  }
  ~GlobalBuffer() {
    if (!block_) return;
    GlobalUnlock(block_);
    GlobalFree(block_);
  }

  explicit operator bool() const { return data_ != nullptr; }
  BYTE* data() const { return data_; }
  DWORD size() const { return GlobalSize(block_); }

  // Hands the block, unlocked, to the caller.
  HGLOBAL Release() {
    if (block_) GlobalUnlock(block_);
    data_ = nullptr;
    return std::exchange(block_, nullptr);
  }

 private:
  HGLOBAL block_{nullptr};
  BYTE* data_{nullptr};
};

}  // namespace readers
