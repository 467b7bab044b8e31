// Window records: creation and destruction, the parent and owner links,
// window words and text. Drawing and input come with the window manager.
#include <platform/shared/handle_table.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "display/backend.h"
#include "display/display_internal.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

// The table is changed only on the queue's thread; the mutex lets other
// threads ask whether a handle is alive (PostMessage).
std::mutex gTableMutex;
HandleTable<Window>& windowTable() {
  static HandleTable<Window> table(0x0010, 0xFFF0);
  return table;
}

}  // namespace

Window* findWindow(HWND window) {
  std::lock_guard lock(gTableMutex);
  return window ? windowTable().find(window) : nullptr;
}

size_t windowCount() {
  std::lock_guard lock(gTableMutex);
  return windowTable().size();
}

bool classInUse(const WindowClass* windowClass) {
  std::lock_guard lock(gTableMutex);
  return windowTable().findIf([&](const Window& w) { return w.windowClass == windowClass; }) != 0;
}

namespace {

HWND insertWindow(Window window) {
  std::lock_guard lock(gTableMutex);
  HWND handle = windowTable().insert(std::move(window));
  if (handle) windowTable().find(handle)->handle = handle;
  return handle;
}

void eraseWindow(HWND window) {
  std::lock_guard lock(gTableMutex);
  windowTable().erase(window);
}

std::vector<HWND> ownedWindows(HWND owner) {
  std::lock_guard lock(gTableMutex);
  std::vector<HWND> owned;
  windowTable().forEach([&](WORD handle, const Window& w) {
    if (w.owner == owner && !w.destroying) owned.push_back(handle);
  });
  return owned;
}

void unlinkFromParent(HWND window, HWND parent) {
  if (Window* record = findWindow(parent)) {
    auto& list = record->children;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
  }
}

}  // namespace
}  // namespace platform::user

using platform::user::findWindow;
using platform::user::Window;

PLATFORM_API HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                 int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                 void* createParams) {
  auto* windowClass = platform::user::findClass(className, instance);
  if (!windowClass) return 0;
  if (parent && !findWindow(parent)) return 0;
  if ((style & WS_CHILD) && !parent) return 0;

  Window window;
  window.windowClass = windowClass;
  window.procedure = windowClass->info.lpfnWndProc;
  window.style = style;
  window.exStyle = exStyle;
  window.instance = instance;
  if (style & WS_CHILD) {
    window.parent = parent;
    window.id = menu;
  } else {
    window.owner = parent ? platform::user::topLevelOf(parent) : 0;
  }
  if (!(style & WS_CHILD)) {
    // Default places cascade down the screen; the default size is three
    // quarters of it.
    static int cascade = 0;
    if (x == CW_USEDEFAULT) {
      x = y = 20 * (cascade % 8) + 10;
      ++cascade;
    }
    if (width == CW_USEDEFAULT) {
      width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
      height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  window.rect = {x, y, x + width, y + height};
  window.extra.assign(size_t(windowClass->info.cbWndExtra), 0);
  HWND handle = platform::user::insertWindow(std::move(window));
  if (!handle) return 0;
  if (parent && (style & WS_CHILD)) {
    auto& siblings = findWindow(parent)->children;
    siblings.push_back(handle);
  } else {
    platform::user::topLevelOrder().insert(platform::user::topLevelOrder().begin(), handle);
    Window* created = findWindow(handle);
    if (menu && IsMenu(menu)) created->menu = menu;
    else if (windowClass->info.lpszMenuName) created->menu = LoadMenu(instance, windowClass->info.lpszMenuName);
  }

  CREATESTRUCT create{createParams, instance,   menu,      parent, height, width, y, x,
                      LONG(style),  windowName, className, exStyle};
  auto lParam = reinterpret_cast<LPARAM>(&create);
  if (!SendMessage(handle, WM_NCCREATE, 0, lParam) || SendMessage(handle, WM_CREATE, 0, lParam) == -1) {
    DestroyWindow(handle);
    return 0;
  }
  if (style & WS_VISIBLE) {
    platform::user::showFirstTime(handle);
    if (!IsWindow(handle)) return 0;
    platform::user::invalidateWindow(handle, nullptr, true, true);
    if (!(style & WS_CHILD)) SetActiveWindow(handle);
  }
  return IsWindow(handle) ? handle : 0;
}

PLATFORM_API HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                               HWND parent, HMENU menu, HINSTANCE instance, void* createParams) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, createParams);
}

// The window hears WM_DESTROY before its children do and WM_NCDESTROY after
// them. A window procedure may destroy its own window while handling a
// message: nothing here keeps a record pointer across a call into one.
PLATFORM_API BOOL DestroyWindow(HWND handle) {
  Window* record = findWindow(handle);
  if (!record) return FALSE;
  if (record->destroying) return TRUE;
  record->destroying = true;
  if ((record->style & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE)) {
    RECT area = record->rect;
    platform::user::invalidateWindow(record->parent, &area, true, true);
  }
  platform::user::killWindowTimers(handle);
  for (HWND owned : platform::user::ownedWindows(handle)) DestroyWindow(owned);
  SendMessage(handle, WM_DESTROY, 0, 0);
  for (;;) {
    record = findWindow(handle);
    if (!record || record->children.empty()) break;
    HWND child = record->children.front();
    if (!DestroyWindow(child)) platform::user::unlinkFromParent(child, handle);
  }
  SendMessage(handle, WM_NCDESTROY, 0, 0);
  platform::user::forgetCaretOf(handle);
  platform::user::forgetSystemMenu(handle);
  record = findWindow(handle);
  HMENU menu = 0;
  if (record) {
    menu = record->menu;
    platform::user::unlinkFromParent(handle, record->parent);
    platform::user::eraseWindow(handle);
  }
  platform::user::dropPostedMessages(handle);
  platform::user::forgetTopLevel(handle);
  platform::display::dropWindowSurface(handle);
  platform::display::forgetWindow(handle);
  platform::user::windowGoing(handle);
  platform::user::forgetScrollBars(handle);
  if (menu) DestroyMenu(menu);
  return TRUE;
}

PLATFORM_API BOOL IsWindow(HWND window) { return findWindow(window) != nullptr; }

PLATFORM_API HWND GetParent(HWND window) {
  Window* record = findWindow(window);
  if (!record) return 0;
  return (record->style & WS_CHILD) ? record->parent : record->owner;
}

PLATFORM_API HWND SetParent(HWND child, HWND newParent) {
  Window* record = findWindow(child);
  if (!record || (newParent && !findWindow(newParent)) || child == newParent) return 0;
  HWND previous = record->parent;
  platform::user::unlinkFromParent(child, previous);
  record->parent = newParent;
  if (newParent) findWindow(newParent)->children.push_back(child);
  return previous;
}

PLATFORM_API BOOL IsChild(HWND parent, HWND window) {
  for (Window* record = findWindow(window); record && (record->style & WS_CHILD); record = findWindow(record->parent))
    if (record->parent == parent) return TRUE;
  return FALSE;
}

PLATFORM_API HWND GetWindow(HWND window, UINT relation) {
  Window* record = findWindow(window);
  if (!record) return 0;
  if (relation == GW_OWNER) return record->owner;
  if (relation == GW_CHILD) return record->children.empty() ? 0 : record->children.front();
  Window* parent = findWindow(record->parent);
  if (!parent) return 0;
  const auto& siblings = parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it == siblings.end() || it + 1 == siblings.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() || it == siblings.end() ? 0 : *(it - 1);
    default: return 0;
  }
}

PLATFORM_API int GetDlgCtrlID(HWND window) {
  Window* record = findWindow(window);
  return record ? record->id : 0;
}

PLATFORM_API HWND GetDlgItem(HWND dialog, int id) {
  Window* record = findWindow(dialog);
  if (!record) return 0;
  for (HWND child : record->children)
    if (Window* c = findWindow(child); c && c->id == WORD(id)) return child;
  return 0;
}

PLATFORM_API WORD GetWindowWord(HWND window, int offset) {
  Window* record = findWindow(window);
  if (!record) return 0;
  switch (offset) {
    case GWW_ID: return record->id;
    case GWW_HINSTANCE: return record->instance;
    case GWW_HWNDPARENT: return GetParent(window);
    default: break;
  }
  WORD value = 0;
  if (offset >= 0 && size_t(offset) + 2 <= record->extra.size()) std::memcpy(&value, &record->extra[size_t(offset)], 2);
  return value;
}

PLATFORM_API WORD SetWindowWord(HWND window, int offset, WORD value) {
  Window* record = findWindow(window);
  if (!record) return 0;
  WORD previous = GetWindowWord(window, offset);
  switch (offset) {
    case GWW_ID: record->id = value; return previous;
    case GWW_HINSTANCE: record->instance = value; return previous;
    default: break;
  }
  if (offset < 0 || size_t(offset) + 2 > record->extra.size()) return 0;
  std::memcpy(&record->extra[size_t(offset)], &value, 2);
  return previous;
}

PLATFORM_API LONG GetWindowLong(HWND window, int offset) {
  Window* record = findWindow(window);
  if (!record) return 0;
  if (offset == GWL_STYLE) return LONG(record->style);
  if (offset == GWL_EXSTYLE) return LONG(record->exStyle);
  LONG value = 0;
  if (offset >= 0 && size_t(offset) + 4 <= record->extra.size()) std::memcpy(&value, &record->extra[size_t(offset)], 4);
  return value;
}

PLATFORM_API LONG SetWindowLong(HWND window, int offset, LONG value) {
  Window* record = findWindow(window);
  if (!record) return 0;
  LONG previous = GetWindowLong(window, offset);
  if (offset == GWL_STYLE) {
    record->style = DWORD(value);
  } else if (offset == GWL_EXSTYLE) {
    record->exStyle = DWORD(value);
  } else if (offset >= 0 && size_t(offset) + 4 <= record->extra.size()) {
    std::memcpy(&record->extra[size_t(offset)], &value, 4);
  } else {
    return 0;
  }
  return previous;
}

PLATFORM_API WNDPROC GetWindowProc(HWND window) {
  Window* record = findWindow(window);
  return record ? record->procedure : nullptr;
}

PLATFORM_API WNDPROC SetWindowProc(HWND window, WNDPROC procedure) {
  Window* record = findWindow(window);
  if (!record || !procedure) return nullptr;
  WNDPROC previous = record->procedure;
  record->procedure = procedure;
  return previous;
}

PLATFORM_API LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

PLATFORM_API LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = findWindow(window);
  if (!record) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      record->text = create && create->lpszName ? create->lpszName : "";
      return TRUE;
    }
    case WM_SETTEXT:
      record->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      if ((record->style & WS_CAPTION) == WS_CAPTION) record->ncPaint = true;
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      size_t length = std::min(record->text.size(), size_t(wParam - 1));
      std::memcpy(buffer, record->text.data(), length);
      buffer[length] = '\0';
      return LRESULT(length);
    }
    case WM_GETTEXTLENGTH: return LRESULT(record->text.size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    default: return platform::user::defaultWindowProc(window, message, wParam, lParam);
  }
}

PLATFORM_API BOOL SetWindowText(HWND window, LPCSTR text) {
  return IsWindow(window) && SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

PLATFORM_API int GetWindowText(HWND window, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = '\0';
  if (capacity > 0xFFFF) capacity = 0xFFFF;
  return int(SendMessage(window, WM_GETTEXT, WPARAM(capacity), reinterpret_cast<LPARAM>(buffer)));
}

PLATFORM_API int GetWindowTextLength(HWND window) { return int(SendMessage(window, WM_GETTEXTLENGTH, 0, 0)); }
