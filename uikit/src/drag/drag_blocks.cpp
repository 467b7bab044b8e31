// The blocks a drag is made of: the 6-byte drag handle and the block of names
// it points to, and the exports that read and release them.
#include <algorithm>
#include <cstring>
#include <set>

#include <platform/kernel.h>

#include "drag/drag_protocol.h"

namespace uikit::drag {
namespace {

// Drags made here and not yet finished: a handle that is not among them is
// refused, never read as a drag.
std::set<HANDLE>& liveDrags() {
  static std::set<HANDLE> drags;
  return drags;
}

// The names block of a live drag, locked; null when there is none. Pair with
// GlobalUnlock(names).
struct LockedNames {
  HGLOBAL handle = 0;
  const BYTE* bytes = nullptr;
  DWORD size = 0;
  WORD count = 0;
};

bool readHandle(HANDLE drag, DragHandleBlock* out) {
  if (!drag || !liveDrags().count(drag)) return false;
  auto* block = static_cast<const DragHandleBlock*>(GlobalLock(drag));
  if (!block) return false;
  std::memcpy(out, block, sizeof *out);
  GlobalUnlock(drag);
  return true;
}

LockedNames lockNames(HANDLE drag) {
  DragHandleBlock block;
  if (!readHandle(drag, &block)) return {};
  auto* bytes = static_cast<const BYTE*>(GlobalLock(block.names));
  if (!bytes) return {};
  LockedNames names{block.names, bytes, GlobalSize(block.names), 0};
  if (names.size < kNamesHeaderSize) {
    GlobalUnlock(block.names);
    return {};
  }
  std::memcpy(&names.count, bytes, sizeof names.count);
  return names;
}

// Entry `index` of a names block, checked against the block's size so that a
// damaged block can never make a reader run past it.
bool entryAt(const LockedNames& names, int index, DragNameEntry* entry) {
  if (index < 0 || index >= names.count) return false;
  DWORD at = kNamesHeaderSize + DWORD(index) * sizeof(DragNameEntry);
  if (at + sizeof(DragNameEntry) > names.size) return false;
  std::memcpy(entry, names.bytes + at, sizeof *entry);
  return entry->offset < names.size && names.size - entry->offset > entry->length;
}

DWORD namesBlockSize(const std::vector<std::string_view>& names, bool* fits) {
  DWORD size = kNamesHeaderSize + DWORD(names.size()) * sizeof(DragNameEntry);
  *fits = !names.empty() && names.size() <= kMaxNames;
  for (std::string_view name : names) {
    if (name.size() > 0xFFFF || size > 0x7FFFFFFF - name.size()) *fits = false;
    size += DWORD(name.size()) + 1;
  }
  return size;
}

void fillNames(BYTE* bytes, const std::vector<std::string_view>& names) {
  WORD count = WORD(names.size());
  std::memcpy(bytes, &count, sizeof count);
  DWORD text = kNamesHeaderSize + DWORD(names.size()) * sizeof(DragNameEntry);
  for (size_t i = 0; i < names.size(); ++i) {
    DragNameEntry entry{WORD(names[i].size()), text};
    std::memcpy(bytes + kNamesHeaderSize + i * sizeof entry, &entry, sizeof entry);
    std::memcpy(bytes + text, names[i].data(), names[i].size());
    bytes[text + names[i].size()] = 0;
    text += DWORD(names[i].size()) + 1;
  }
}

}  // namespace

HANDLE makeDrag(HWND source, WORD kind, const std::vector<std::string_view>& names) {
  bool fits = false;
  DWORD size = namesBlockSize(names, &fits);
  if (!fits) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  if (!bytes) {
    if (block) GlobalFree(block);
    return 0;
  }
  fillNames(bytes, names);
  GlobalUnlock(block);
  HGLOBAL drag = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(DragHandleBlock));
  auto* head = static_cast<DragHandleBlock*>(GlobalLock(drag));
  if (!head) {
    if (drag) GlobalFree(drag);
    GlobalFree(block);
    return 0;
  }
  *head = DragHandleBlock{source, kind, block};
  GlobalUnlock(drag);
  liveDrags().insert(drag);
  return drag;
}

bool kindAccepted(HANDLE drag, bool takesClientKind, bool takesServerKind) {
  WORD kind = QDRAGQUERYINITIATOR(drag, nullptr);
  if (kind & QDRAG_KIND_CLIENT) return takesClientKind;
  if (kind & QDRAG_KIND_SERVER) return takesServerKind;
  return false;
}

HWND sourceTopLevel(HANDLE drag) {
  QDRAGINITIATOR initiator{};
  if (!QDRAGQUERYINITIATOR(drag, &initiator) || !IsWindow(initiator.source)) return 0;
  HWND top = initiator.source;
  while (GetWindowLong(top, GWL_STYLE) & WS_CHILD) {
    HWND parent = GetParent(top);
    if (!parent) break;
    top = parent;
  }
  return top;
}

}  // namespace uikit::drag

using namespace uikit::drag;

UIKIT_API WORD QDRAGQUERYINITIATOR(HANDLE drag, QDRAGINITIATOR* initiator) {
  DragHandleBlock block;
  if (!readHandle(drag, &block)) return 0;
  if (initiator) *initiator = QDRAGINITIATOR{block.source, block.kind};
  return block.kind;
}

UIKIT_API int QDRAGQUERYFILE(HANDLE drag, int index, LPSTR buffer, int size) {
  LockedNames names = lockNames(drag);
  if (!names.bytes) return 0;
  int result = 0;
  DragNameEntry entry;
  if (index == -1) {
    result = names.count;
  } else if (entryAt(names, index, &entry)) {
    result = entry.length;
    if (buffer && size > 0) {
      size_t copied = std::min<size_t>(entry.length, size_t(size) - 1);
      std::memcpy(buffer, names.bytes + entry.offset, copied);
      buffer[copied] = 0;
    }
  }
  GlobalUnlock(names.handle);
  return result;
}

UIKIT_API void QDRAGFINISH(HANDLE drag) {
  DragHandleBlock block;
  if (!readHandle(drag, &block)) return;
  liveDrags().erase(drag);
  GlobalFree(block.names);
  GlobalFree(drag);
}
