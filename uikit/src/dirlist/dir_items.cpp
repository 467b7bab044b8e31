#include "dirlist/dir_items.h"

#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <cstddef>
#include <cstring>

namespace uikit {

namespace {
// A name longer than a DOS path holds is no folder of a path.
constexpr size_t kMaxName = 255;
}  // namespace

HLOCAL makeDirItem(int level, const char* name) {
  size_t length = name ? std::strlen(name) : 0;
  if (!name || length > kMaxName || level < 0 || level > 0xFFFF) return 0;
  HLOCAL handle = LocalAlloc(LHND, UINT(offsetof(DirItem, name) + length + 1));
  auto* item = static_cast<DirItem*>(handle ? LocalLock(handle) : nullptr);
  if (!item) {
    if (handle) LocalFree(handle);
    return 0;
  }
  item->level = WORD(level);
  item->length = WORD(length);
  std::memcpy(item->name, name, length + 1);
  LocalUnlock(handle);
  return handle;
}

bool dirItemAt(HWND list, int index, int& level, std::string& name) {
  if (index < 0 || index >= int(SendMessage(list, LB_GETCOUNT, 0, 0))) return false;
  HLOCAL handle = HLOCAL(SendMessage(list, LB_GETITEMDATA, WPARAM(index), 0));
  auto* item = static_cast<DirItem*>(handle ? LocalLock(handle) : nullptr);
  if (!item) return false;
  level = item->level;
  name.assign(item->name, item->length);
  LocalUnlock(handle);
  return true;
}

int sortedPosition(HWND list, int level, const char* name, bool ignoreCase) {
  int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    int itemLevel = 0;
    std::string itemName;
    if (!dirItemAt(list, i, itemLevel, itemName)) continue;
    if (itemLevel < level) continue;
    if (itemLevel > level) return i;
    int order = ignoreCase ? platform::compareIgnoreCase(name, itemName) : std::strcmp(name, itemName.c_str());
    if (order < 0) return i;
  }
  return count;
}

}  // namespace uikit
