// Real-mode memory: first-fit placement of paragraphs in the 640 KB of
// conventional memory above the area DOS itself would occupy; the bytes
// live in a global block, so allocation failures can be injected the same
// way as for every other allocation.
#include <platform/dosmemory.h>

#include "kernel/memory_internal.h"

#include <map>
#include <mutex>

namespace {

constexpr DWORD kFirstSegment = 0x1000;  // 64 KB taken by DOS and drivers
constexpr DWORD kEndSegment = 0xA000;    // 640 KB

struct Placement {
  DWORD segment;
  DWORD paragraphs;
};

std::mutex gMutex;
std::map<UINT, Placement> gBlocks;  // by selector

// First free segment with room for `paragraphs`, or 0.
DWORD findRoom(DWORD paragraphs) {
  DWORD candidate = kFirstSegment;
  bool moved = true;
  while (moved) {
    moved = false;
    for (const auto& [selector, placed] : gBlocks) {
      bool overlaps = candidate < placed.segment + placed.paragraphs && placed.segment < candidate + paragraphs;
      if (overlaps) {
        candidate = placed.segment + placed.paragraphs;
        moved = true;
      }
    }
  }
  return candidate + paragraphs <= kEndSegment ? candidate : 0;
}

}  // namespace

PLATFORM_API DWORD GlobalDosAlloc(DWORD bytes) {
  if (bytes == 0 || bytes > (kEndSegment - kFirstSegment) * 16) return 0;
  std::lock_guard lock(gMutex);
  DWORD paragraphs = (bytes + 15) / 16;
  DWORD segment = findRoom(paragraphs);
  if (!segment) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, paragraphs * 16);
  if (!block) return 0;
  gBlocks[block] = {segment, paragraphs};
  return (segment << 16) | block;
}

PLATFORM_API UINT GlobalDosFree(UINT selector) {
  std::lock_guard lock(gMutex);
  auto it = gBlocks.find(selector);
  if (it == gBlocks.end()) return selector;
  gBlocks.erase(it);
  GlobalFree(HGLOBAL(selector));
  return 0;
}

PLATFORM_API void* PlatformDosPointer(UINT selector) {
  std::lock_guard lock(gMutex);
  if (gBlocks.find(selector) == gBlocks.end()) return nullptr;
  void* bytes = GlobalLock(HGLOBAL(selector));
  if (bytes) GlobalUnlock(HGLOBAL(selector));
  return bytes;
}

namespace platform {

bool dosBlockPlacement(UINT selector, DWORD* linear, DWORD* size) {
  std::lock_guard lock(gMutex);
  auto it = gBlocks.find(selector);
  if (it == gBlocks.end()) return false;
  *linear = it->second.segment * 16;
  *size = it->second.paragraphs * 16;
  return true;
}

void* conventionalBytes(DWORD linear, DWORD* extent) {
  *extent = 0;
  std::lock_guard lock(gMutex);
  for (const auto& [selector, placed] : gBlocks) {
    DWORD start = placed.segment * 16;
    DWORD end = start + placed.paragraphs * 16;
    if (linear < start || linear >= end) continue;
    auto* bytes = static_cast<BYTE*>(GlobalLock(HGLOBAL(selector)));
    if (!bytes) return nullptr;
    GlobalUnlock(HGLOBAL(selector));
    *extent = end - linear;
    return bytes + (linear - start);
  }
  return nullptr;
}

}  // namespace platform
