// Strings and resources compiled into each module.
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "kernel/memory_internal.h"
#include "kernel/module_table.h"

namespace {

struct ResourceRef {
  HINSTANCE module;
  const PlatformResource* resource;
};

// Found resources keep one handle each, and loading one keeps one block.
// The tables outlive every module: a program's own resources are forgotten
// by its registration's destructor, which may run after the statics of
// this library have gone, so they are never destroyed.
platform::HandleTable<ResourceRef>& resourceTable() {
  static auto* table = new platform::HandleTable<ResourceRef>(1, 0xFFFE);
  return *table;
}
std::map<const PlatformResource*, HRSRC>& foundHandles() {
  static auto* handles = new std::map<const PlatformResource*, HRSRC>;
  return *handles;
}
std::map<const PlatformResource*, HGLOBAL>& loadedBlocks() {
  static auto* blocks = new std::map<const PlatformResource*, HGLOBAL>;
  return *blocks;
}

const PlatformModuleResources* resourcesOf(HINSTANCE module) {
  platform::Module* entry = platform::moduleTable().find(module);
  return entry ? entry->resources : nullptr;
}

// A resource name or type: an integer in the pointer, "#123", or a word in
// either case.
bool keyMatches(LPCSTR wanted, WORD id, const char* name) {
  if (IS_INTRESOURCE(wanted)) return id != 0 && id == WORD(uintptr_t(wanted));
  if (wanted[0] == '#') return id != 0 && id == WORD(std::strtoul(wanted + 1, nullptr, 10));
  return name && platform::equalsIgnoreCase(wanted, name);
}

}  // namespace

namespace platform {

void forgetModuleResources(HINSTANCE module) {
  std::vector<WORD> stale;
  resourceTable().forEach([&](WORD handle, const ResourceRef& ref) {
    if (ref.module != module) return;
    stale.push_back(handle);
    foundHandles().erase(ref.resource);
    if (auto it = loadedBlocks().find(ref.resource); it != loadedBlocks().end()) {
      releaseBorrowed(it->second);
      loadedBlocks().erase(it);
    }
  });
  for (WORD handle : stale) resourceTable().erase(handle);
}

}  // namespace platform

PLATFORM_API int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = '\0';
  std::lock_guard lock(platform::moduleMutex());
  const PlatformModuleResources* table = resourcesOf(module);
  if (!table || table->stringCount == 0) return 0;
  const PlatformStringResource* begin = table->strings;
  const PlatformStringResource* end = begin + table->stringCount;
  const PlatformStringResource* found =
      std::lower_bound(begin, end, id, [](const PlatformStringResource& entry, UINT key) { return entry.id < key; });
  if (found == end || found->id != id) return 0;
  int length = std::min<int>(found->length, capacity - 1);
  std::memcpy(buffer, found->text, size_t(length));
  buffer[length] = '\0';
  return length;
}

PLATFORM_API HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  if (!name || !type) return 0;
  std::lock_guard lock(platform::moduleMutex());
  const PlatformModuleResources* table = resourcesOf(module);
  if (!table) return 0;
  for (DWORD i = 0; i < table->resourceCount; ++i) {
    const PlatformResource& resource = table->resources[i];
    if (!keyMatches(type, resource.typeId, resource.typeName) || !keyMatches(name, resource.nameId, resource.name))
      continue;
    HRSRC& handle = foundHandles()[&resource];
    if (!handle || !resourceTable().find(handle)) handle = resourceTable().insert({module, &resource});
    return handle;
  }
  return 0;
}

PLATFORM_API HGLOBAL LoadResource(HINSTANCE module, HRSRC handle) {
  std::lock_guard lock(platform::moduleMutex());
  ResourceRef* ref = resourceTable().find(handle);
  if (!ref || ref->module != module || !resourcesOf(module)) return 0;
  HGLOBAL& block = loadedBlocks()[ref->resource];
  if (!block) block = platform::globalFromBorrowed(ref->resource->data, ref->resource->size);
  return block;
}

PLATFORM_API void* LockResource(HGLOBAL resource) {
  void* data = GlobalLock(resource);
  if (data) GlobalUnlock(resource);  // resources stay put; no lock count to keep
  return data;
}

PLATFORM_API BOOL FreeResource(HGLOBAL) {
  return FALSE;  // compiled resources live as long as their module
}

PLATFORM_API DWORD SizeofResource(HINSTANCE module, HRSRC handle) {
  std::lock_guard lock(platform::moduleMutex());
  ResourceRef* ref = resourceTable().find(handle);
  return ref && ref->module == module ? ref->resource->size : 0;
}
