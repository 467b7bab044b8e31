// Window classes: registered by name; a global class serves every module.
#include <platform/shared/text_case.h>

#include <cstring>
#include <list>

#include "user/user_internal.h"

namespace platform::user {
namespace {

// A list keeps class records in place while windows point at them.
std::list<WindowClass>& classes() {
  static std::list<WindowClass> list;
  return list;
}

}  // namespace

WindowClass* findClass(LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  WindowClass* global = nullptr;
  for (WindowClass& entry : classes()) {
    if (!equalsIgnoreCase(entry.name, name)) continue;
    if (entry.info.hInstance == instance) return &entry;
    if (!global || (entry.info.style & CS_GLOBALCLASS)) global = &entry;
  }
  return global;
}

}  // namespace platform::user

using platform::user::findClass;
using platform::user::findWindow;
using platform::user::WindowClass;

PLATFORM_API BOOL RegisterClass(const WNDCLASS* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return FALSE;
  if (windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) return FALSE;
  for (const WindowClass& entry : platform::user::classes())
    if (platform::equalsIgnoreCase(entry.name, windowClass->lpszClassName) &&
        (entry.info.hInstance == windowClass->hInstance || (entry.info.style & CS_GLOBALCLASS)))
      return FALSE;
  WindowClass entry;
  entry.name = windowClass->lpszClassName;
  entry.info = *windowClass;
  if (windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName))
    entry.menuName = windowClass->lpszMenuName;
  entry.extra.assign(size_t(windowClass->cbClsExtra), 0);
  platform::user::classes().push_back(std::move(entry));
  WindowClass& stored = platform::user::classes().back();
  stored.info.lpszClassName = stored.name.c_str();
  if (!stored.menuName.empty()) stored.info.lpszMenuName = stored.menuName.c_str();
  return TRUE;
}

PLATFORM_API BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  auto& list = platform::user::classes();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!platform::equalsIgnoreCase(it->name, className ? className : "") || it->info.hInstance != instance) continue;
    // A class with windows still alive stays registered.
    if (platform::user::classInUse(&*it)) return FALSE;
    list.erase(it);
    return TRUE;
  }
  return FALSE;
}

PLATFORM_API BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass) {
  WindowClass* entry = findClass(className, instance);
  if (!entry || !windowClass) return FALSE;
  *windowClass = entry->info;
  return TRUE;
}

PLATFORM_API int GetClassName(HWND window, LPSTR buffer, int capacity) {
  auto* record = findWindow(window);
  if (!record || !buffer || capacity <= 0) return 0;
  int length = int(std::min(record->windowClass->name.size(), size_t(capacity - 1)));
  std::memcpy(buffer, record->windowClass->name.data(), size_t(length));
  buffer[length] = '\0';
  return length;
}

namespace {

WORD* classWordField(WindowClass& entry, int offset) {
  switch (offset) {
    case GCW_HBRBACKGROUND: return &entry.info.hbrBackground;
    case GCW_HCURSOR: return &entry.info.hCursor;
    case GCW_HICON: return &entry.info.hIcon;
    case GCW_HMODULE: return &entry.info.hInstance;
    case GCW_STYLE: return &entry.info.style;
    default: return nullptr;
  }
}

}  // namespace

PLATFORM_API WORD GetClassWord(HWND window, int offset) {
  auto* record = findWindow(window);
  if (!record) return 0;
  WindowClass& entry = *record->windowClass;
  if (offset == GCW_CBWNDEXTRA) return WORD(entry.info.cbWndExtra);
  if (offset == GCW_CBCLSEXTRA) return WORD(entry.info.cbClsExtra);
  if (WORD* field = classWordField(entry, offset)) return *field;
  WORD value = 0;
  if (offset >= 0 && size_t(offset) + 2 <= entry.extra.size()) std::memcpy(&value, &entry.extra[size_t(offset)], 2);
  return value;
}

PLATFORM_API WORD SetClassWord(HWND window, int offset, WORD value) {
  auto* record = findWindow(window);
  if (!record) return 0;
  WindowClass& entry = *record->windowClass;
  WORD previous = GetClassWord(window, offset);
  if (WORD* field = classWordField(entry, offset)) {
    *field = value;
  } else if (offset >= 0 && size_t(offset) + 2 <= entry.extra.size()) {
    std::memcpy(&entry.extra[size_t(offset)], &value, 2);
  } else {
    return 0;
  }
  return previous;
}

PLATFORM_API LONG GetClassLong(HWND window, int offset) {
  auto* record = findWindow(window);
  LONG value = 0;
  if (record && offset >= 0 && size_t(offset) + 4 <= record->windowClass->extra.size())
    std::memcpy(&value, &record->windowClass->extra[size_t(offset)], 4);
  return value;
}

PLATFORM_API LONG SetClassLong(HWND window, int offset, LONG value) {
  auto* record = findWindow(window);
  if (!record || offset < 0 || size_t(offset) + 4 > record->windowClass->extra.size()) return 0;
  LONG previous = GetClassLong(window, offset);
  std::memcpy(&record->windowClass->extra[size_t(offset)], &value, 4);
  return previous;
}
