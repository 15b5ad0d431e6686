// Handle-based global memory blocks on the C heap. A block allocated by a plug-in is freed by
// the program: there is one heap per process.
#pragma once

#include <cstddef>

#include "platform/core/wintypes.h"

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // returns 0 on success, the block when it cannot be freed
DWORD GlobalSize(HGLOBAL block);

// Copies bytes into / out of a block at a 32-bit offset; false when the range is outside it.
bool MemoryWrite(HGLOBAL block, DWORD offset, const void* source, DWORD bytes);
bool MemoryRead(HGLOBAL block, DWORD offset, void* target, DWORD bytes);
