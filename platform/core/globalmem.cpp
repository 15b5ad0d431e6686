/*
 * Keeps each block's size and lock count in front of its bytes in one heap allocation, so a handle
 * leads straight to both without a table. Blocks never move: GlobalLock counts and gives the
 * address of the bytes, which holds until GlobalFree. MemoryWrite and MemoryRead need no lock and
 * check their range against the stored size.
 */
#include "platform/core/globalmem.h"

#include <cstdlib>
#include <cstring>
#include <new>

// A block is a header followed by its bytes; the handle is the header's address.
struct GlobalBlock {
  DWORD size{0};
  unsigned lockCount{0};
  alignas(std::max_align_t) unsigned char bytes[1];
};

namespace {

constexpr std::size_t kHeaderSize = offsetof(GlobalBlock, bytes);

// Subtracting instead of adding keeps the 32-bit check from wrapping: with size 10, offset 8 and
// bytes 4, 4 <= 2 fails. An offset equal to the size passes for zero bytes only.
bool rangeInside(HGLOBAL block, DWORD offset, DWORD bytes) {
  return block && offset <= block->size && bytes <= block->size - offset;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(1, kHeaderSize + bytes)
                                         : std::malloc(kHeaderSize + bytes);
  if (!memory) return nullptr;
  auto* block = new (memory) GlobalBlock;
  block->size = bytes;
  return block;
}

void* GlobalLock(HGLOBAL block) {
  if (!block) return nullptr;
  ++block->lockCount;
  return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL block) {
  if (!block || block->lockCount == 0) return 0;
  return --block->lockCount != 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block) {
    block->~GlobalBlock();
    std::free(block);
  }
  return nullptr;
}

DWORD GlobalSize(HGLOBAL block) { return block ? block->size : 0; }

bool MemoryWrite(HGLOBAL block, DWORD offset, const void* source, DWORD bytes) {
  if (!rangeInside(block, offset, bytes)) return false;
  std::memcpy(block->bytes + offset, source, bytes);
  return true;
}

bool MemoryRead(HGLOBAL block, DWORD offset, void* target, DWORD bytes) {
  if (!rangeInside(block, offset, bytes)) return false;
  std::memcpy(target, block->bytes + offset, bytes);
  return true;
}
