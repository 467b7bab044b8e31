// File drops from the desktop: the drop block, the calls that read it and
// the delivery of WM_DROPFILES to the window that accepts files.
#include <platform/codepages.h>
#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/shell.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/shell_internal.h"

namespace {

// The drop block: this header, then the names back to back, each ended by
// a zero byte.
struct DropHeader {
  POINT point;  // in the receiver's client coordinates
  WORD inClient;
  WORD count;
};

struct LockedDrop {
  explicit LockedDrop(HDROP drop) : handle(drop) {
    if (drop && GlobalSize(drop) >= sizeof(DropHeader)) header = static_cast<DropHeader*>(GlobalLock(drop));
  }
  ~LockedDrop() {
    if (header) GlobalUnlock(handle);
  }
  LockedDrop(const LockedDrop&) = delete;
  LockedDrop& operator=(const LockedDrop&) = delete;

  // Name `index`, or null; the block's size bounds every read.
  const char* name(UINT index) const {
    if (!header || index >= header->count) return nullptr;
    const char* text = reinterpret_cast<const char*>(header + 1);
    const char* end = reinterpret_cast<const char*>(header) + GlobalSize(handle);
    for (UINT i = 0; i < index; ++i) {
      const void* zero = std::memchr(text, 0, size_t(end - text));
      if (!zero) return nullptr;
      text = static_cast<const char*>(zero) + 1;
    }
    return std::memchr(text, 0, size_t(end - text)) ? text : nullptr;
  }

  HDROP handle;
  DropHeader* header = nullptr;
};

bool acceptsFiles(HWND window) { return (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; }

// The window that takes a drop at a screen point: the deepest there, or
// the nearest parent of it, that accepts files.
HWND dropTarget(POINT screen, HWND fallback) {
  HWND window = WindowFromPoint(screen);
  if (!window) window = fallback;
  while (window && !acceptsFiles(window)) window = GetParent(window);
  return window;
}

HDROP makeDrop(HWND target, POINT screen, const std::vector<std::string>& names) {
  size_t bytes = sizeof(DropHeader);
  for (const std::string& name : names) bytes += name.size() + 1;
  HDROP drop = GlobalAlloc(GHND | GMEM_SHARE, DWORD(bytes));
  auto* header = static_cast<DropHeader*>(drop ? GlobalLock(drop) : nullptr);
  if (!header) {
    if (drop) GlobalFree(drop);
    return 0;
  }
  POINT client = screen;
  ScreenToClient(target, &client);
  RECT area;
  GetClientRect(target, &area);
  header->point = client;
  header->inClient = PtInRect(&area, client) ? 1 : 0;
  header->count = WORD(names.size());
  char* out = reinterpret_cast<char*>(header + 1);
  for (const std::string& name : names) {
    std::memcpy(out, name.c_str(), name.size() + 1);
    out += name.size() + 1;
  }
  GlobalUnlock(drop);
  return drop;
}

}  // namespace

namespace platform::shell {

WORD dropHostPaths(POINT screen, HWND fallback, const std::vector<std::string>& hostPaths, UINT* refused) {
  if (refused) *refused = UINT(hostPaths.size());
  HWND target = dropTarget(screen, fallback);
  if (!target || hostPaths.empty() || hostPaths.size() > 0xFFFF) return DOSERR_INVALID_FUNCTION;
  std::vector<std::string> names;
  for (size_t i = 0; i < hostPaths.size(); ++i) {
    char name[DOS_NAME_CAPACITY];
    WORD error = PlatformHostToDosName(hostPaths[i].c_str(), name, sizeof name);
    if (error) {
      if (refused) *refused = UINT(i);
      return error;
    }
    OemToAnsi(name, name);
    names.emplace_back(name);
  }
  HDROP drop = makeDrop(target, screen, names);
  if (!drop) return DOSERR_NOT_ENOUGH_MEMORY;
  if (!PostMessage(target, WM_DROPFILES, drop, 0)) {
    GlobalFree(drop);
    return DOSERR_NOT_ENOUGH_MEMORY;
  }
  return DOSERR_NONE;
}

}  // namespace platform::shell

PLATFORM_API void DragAcceptFiles(HWND window, BOOL accept) {
  if (!IsWindow(window)) return;
  LONG style = GetWindowLong(window, GWL_EXSTYLE);
  SetWindowLong(window, GWL_EXSTYLE, accept ? style | WS_EX_ACCEPTFILES : style & ~LONG(WS_EX_ACCEPTFILES));
}

PLATFORM_API UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  LockedDrop locked(drop);
  if (!locked.header) return 0;
  if (index == DRAGQUERY_COUNT) return locked.header->count;
  const char* name = locked.name(index);
  if (!name) return 0;
  UINT length = UINT(std::strlen(name));
  if (buffer && size > 0) {
    UINT copied = length < size ? length : UINT(size - 1);
    std::memcpy(buffer, name, copied);
    buffer[copied] = '\0';
    return copied;
  }
  return length;
}

PLATFORM_API BOOL DragQueryPoint(HDROP drop, POINT* point) {
  LockedDrop locked(drop);
  if (!locked.header || !point) return FALSE;
  *point = locked.header->point;
  return locked.header->inClient;
}

PLATFORM_API void DragFinish(HDROP drop) {
  if (drop) GlobalFree(drop);
}

PLATFORM_API WORD PlatformDropFiles(HWND window, int x, int y, const LPCSTR* hostPaths, UINT count, UINT* refused) {
  if (refused) *refused = count;
  if (!IsWindow(window) || (count && !hostPaths)) return DOSERR_INVALID_FUNCTION;
  std::vector<std::string> paths;
  for (UINT i = 0; i < count; ++i) {
    if (!hostPaths[i]) {
      if (refused) *refused = i;
      return DOSERR_FILE_NOT_FOUND;
    }
    paths.emplace_back(hostPaths[i]);
  }
  POINT screen{x, y};
  ClientToScreen(window, &screen);
  return platform::shell::dropHostPaths(screen, window, paths, refused);
}
