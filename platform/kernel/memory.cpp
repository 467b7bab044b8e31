// Handle-based global and local memory. Blocks live in the C heap; handles
// come from validated tables. A test hook makes the n-th allocation fail.
#include <platform/kernel.h>
#include <platform/shared/handle_table.h>
#include <platform/testing.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "kernel/memory_internal.h"

namespace {

struct Block {
  BYTE* data = nullptr;
  DWORD size = 0;
  DWORD capacity = 0;
  UINT flags = 0;
  WORD lockCount = 0;
  bool borrowed = false;  // points at data the heap does not own (resources)
};

struct Heap {
  explicit Heap(WORD first) : table(first, 0xFFFE) {}
  platform::HandleTable<Block> table;
};

std::mutex gMutex;
Heap gGlobal(0x0100);
Heap gLocal(0x0100);
DWORD gFailCountdown = 0;

bool allocationFails() {
  if (gFailCountdown == 0) return false;
  return --gFailCountdown == 0;
}

}  // namespace

bool platform::injectedAllocationFailure() {
  std::lock_guard lock(gMutex);
  return allocationFails();
}

namespace {

HANDLE allocate(Heap& heap, UINT flags, DWORD bytes) {
  std::lock_guard lock(gMutex);
  if (allocationFails()) return 0;
  Block block;
  block.capacity = bytes ? bytes : 1;
  block.data = static_cast<BYTE*>(flags & GMEM_ZEROINIT ? std::calloc(block.capacity, 1) : std::malloc(block.capacity));
  if (!block.data) return 0;
  block.size = bytes;
  block.flags = flags;
  HANDLE handle = heap.table.insert(block);
  if (!handle) std::free(block.data);
  return handle;
}

HANDLE reallocate(Heap& heap, HANDLE handle, DWORD bytes, UINT flags) {
  std::lock_guard lock(gMutex);
  Block* block = heap.table.find(handle);
  if (!block || block->borrowed) return 0;
  if (flags & GMEM_MODIFY) {
    block->flags = (block->flags & ~GMEM_MOVEABLE) | (flags & GMEM_MOVEABLE);
    return handle;
  }
  if (bytes > block->capacity) {
    // A locked block may move only when the caller allows it.
    if (block->lockCount && !(flags & GMEM_MOVEABLE)) return 0;
    if (allocationFails()) return 0;
    auto* grown = static_cast<BYTE*>(std::realloc(block->data, bytes));
    if (!grown) return 0;
    block->data = grown;
    block->capacity = bytes;
  }
  if ((flags & GMEM_ZEROINIT) && bytes > block->size) std::memset(block->data + block->size, 0, bytes - block->size);
  block->size = bytes;
  return handle;
}

HANDLE release(Heap& heap, HANDLE handle) {
  std::lock_guard lock(gMutex);
  Block* block = heap.table.find(handle);
  if (!block || block->borrowed) return handle;
  std::free(block->data);
  heap.table.erase(handle);
  return 0;
}

void* lockBlock(Heap& heap, HANDLE handle) {
  std::lock_guard lock(gMutex);
  Block* block = heap.table.find(handle);
  if (!block) return nullptr;
  ++block->lockCount;
  return block->data;
}

BOOL unlockBlock(Heap& heap, HANDLE handle) {
  std::lock_guard lock(gMutex);
  Block* block = heap.table.find(handle);
  if (!block || block->lockCount == 0) return FALSE;
  return --block->lockCount != 0;
}

DWORD blockSize(Heap& heap, HANDLE handle) {
  std::lock_guard lock(gMutex);
  Block* block = heap.table.find(handle);
  return block ? block->size : 0;
}

}  // namespace

namespace platform {

HGLOBAL globalFromBorrowed(const void* data, DWORD size) {
  std::lock_guard lock(gMutex);
  Block block;
  block.data = static_cast<BYTE*>(const_cast<void*>(data));
  block.size = block.capacity = size;
  block.borrowed = true;
  return gGlobal.table.insert(block);
}

void releaseBorrowed(HGLOBAL handle) {
  std::lock_guard lock(gMutex);
  Block* block = gGlobal.table.find(handle);
  if (block && block->borrowed) gGlobal.table.erase(handle);
}

}  // namespace platform

PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return allocate(gGlobal, flags, bytes); }
PLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags) {
  return reallocate(gGlobal, block, bytes, flags);
}
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block) { return release(gGlobal, block); }
PLATFORM_API void* GlobalLock(HGLOBAL block) { return lockBlock(gGlobal, block); }
PLATFORM_API BOOL GlobalUnlock(HGLOBAL block) { return unlockBlock(gGlobal, block); }
PLATFORM_API DWORD GlobalSize(HGLOBAL block) { return blockSize(gGlobal, block); }

PLATFORM_API HLOCAL LocalAlloc(UINT flags, UINT bytes) { return allocate(gLocal, flags, bytes); }
PLATFORM_API HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags) {
  return reallocate(gLocal, block, bytes, flags);
}
PLATFORM_API HLOCAL LocalFree(HLOCAL block) { return release(gLocal, block); }
PLATFORM_API void* LocalLock(HLOCAL block) { return lockBlock(gLocal, block); }
PLATFORM_API BOOL LocalUnlock(HLOCAL block) { return unlockBlock(gLocal, block); }
PLATFORM_API UINT LocalSize(HLOCAL block) { return UINT(blockSize(gLocal, block)); }

PLATFORM_API void PlatformFailAllocation(DWORD nth) {
  std::lock_guard lock(gMutex);
  gFailCountdown = nth;
}

PLATFORM_API DWORD PlatformLiveAllocations(void) {
  std::lock_guard lock(gMutex);
  DWORD live = 0;
  auto count = [&live](WORD, const Block& block) { live += block.borrowed ? 0 : 1; };
  gGlobal.table.forEach(count);
  gLocal.table.forEach(count);
  return live;
}
