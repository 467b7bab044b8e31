// Real-mode services: the interrupt vector table, real-mode procedures
// registered by resident programs, the call into them, and descriptors
// over conventional memory.
#include <platform/dpmi.h>
#include <platform/kernel.h>

#include <cstring>
#include <map>
#include <mutex>

#include "kernel/memory_internal.h"
#include "kernel/resident_internal.h"

namespace {

constexpr int kVectorCount = 256;
// Segment FFFF reaches 64 KB less 16 bytes past the first megabyte.
constexpr DWORD kRealModeEnd = 0x10FFF0;

struct Procedure {
  REALMODEPROC procedure;
  void* context;
};

struct Descriptor {
  DWORD base = 0;
  DWORD limit = 0;
};

std::recursive_mutex gMutex;
DWORD gVectors[kVectorCount];
std::map<DWORD, Procedure> gProcedures;
std::map<UINT, Descriptor> gDescriptors;

}  // namespace

PLATFORM_API DWORD DpmiGetRealModeVector(BYTE vector) {
  platform::bootResidentPrograms();
  std::lock_guard lock(gMutex);
  return gVectors[vector];
}

PLATFORM_API void DpmiSetRealModeVector(BYTE vector, DWORD address) {
  std::lock_guard lock(gMutex);
  gVectors[vector] = address;
}

PLATFORM_API BOOL DpmiCallRealModeProcedure(REALMODECALL* call, const WORD* stackWords, WORD count) {
  if (!call || (count && !stackWords)) return FALSE;
  Procedure found{};
  {
    std::lock_guard lock(gMutex);
    auto it = gProcedures.find(MAKEREALADDRESS(call->cs, call->ip));
    if (it == gProcedures.end()) return FALSE;
    found = it->second;
  }
  return found.procedure(call, stackWords, count, found.context);
}

PLATFORM_API BOOL PlatformRegisterRealModeProcedure(DWORD address, REALMODEPROC procedure, void* context) {
  if (!procedure) return FALSE;
  std::lock_guard lock(gMutex);
  return gProcedures.emplace(address, Procedure{procedure, context}).second;
}

PLATFORM_API void PlatformRemoveRealModeProcedure(DWORD address) {
  std::lock_guard lock(gMutex);
  gProcedures.erase(address);
}

PLATFORM_API void* PlatformRealModeBytes(DWORD address, DWORD* extent) {
  DWORD ignored = 0;
  if (!extent) extent = &ignored;
  return platform::conventionalBytes(REALLINEAR(address), extent);
}

// A descriptor's number is the handle of a one-byte global block, so it
// never equals another handle and an injected allocation failure reaches
// it like any other allocation.
PLATFORM_API UINT AllocSelector(UINT) {
  HGLOBAL token = GlobalAlloc(GMEM_FIXED, 1);
  if (!token) return 0;
  std::lock_guard lock(gMutex);
  gDescriptors[token] = Descriptor{};
  return token;
}

PLATFORM_API UINT FreeSelector(UINT selector) {
  {
    std::lock_guard lock(gMutex);
    if (!gDescriptors.erase(selector)) return selector;
  }
  GlobalFree(HGLOBAL(selector));
  return 0;
}

PLATFORM_API UINT SetSelectorBase(UINT selector, DWORD linearBase) {
  std::lock_guard lock(gMutex);
  auto it = gDescriptors.find(selector);
  if (it == gDescriptors.end() || linearBase >= kRealModeEnd) return 0;
  it->second.base = linearBase;
  return selector;
}

PLATFORM_API DWORD GetSelectorBase(UINT selector) {
  std::lock_guard lock(gMutex);
  auto it = gDescriptors.find(selector);
  if (it != gDescriptors.end()) return it->second.base;
  DWORD linear = 0, size = 0;
  return platform::dosBlockPlacement(selector, &linear, &size) ? linear : 0;
}

PLATFORM_API UINT SetSelectorLimit(UINT selector, DWORD limit) {
  std::lock_guard lock(gMutex);
  auto it = gDescriptors.find(selector);
  if (it == gDescriptors.end()) return 0;
  it->second.limit = limit;
  return selector;
}

// A descriptor of our own, or the selector of a real-mode block.
PLATFORM_API void* PlatformSelectorPointer(UINT selector, DWORD offset, DWORD length) {
  DWORD base = 0, limit = 0;
  {
    std::lock_guard lock(gMutex);
    auto it = gDescriptors.find(selector);
    if (it != gDescriptors.end()) {
      base = it->second.base;
      limit = it->second.limit;
    } else {
      DWORD size = 0;
      if (!platform::dosBlockPlacement(selector, &base, &size) || size == 0) return nullptr;
      limit = size - 1;
    }
  }
  if (length == 0 || offset > limit || length - 1 > limit - offset) return nullptr;
  DWORD extent = 0;
  void* bytes = platform::conventionalBytes(base + offset, &extent);
  return bytes && extent >= length ? bytes : nullptr;
}

namespace platform {

void clearRealModeServices() {
  std::lock_guard lock(gMutex);
  std::memset(gVectors, 0, sizeof gVectors);
  gProcedures.clear();
}

}  // namespace platform
