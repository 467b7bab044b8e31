// Accelerator tables from ACCELERATORS resources: five bytes an entry
// (flags, key word, command word), FVIRTKEY for virtual keys, 0x80 on the last.
#include <cstring>
#include <vector>

#include <platform/kernel.h>
#include <platform/shared/handle_table.h>

#include "user/user_internal.h"

namespace {

#pragma pack(push, 1)
struct AccelEntry {
  BYTE flags;
  WORD key;
  WORD command;
};
#pragma pack(pop)
static_assert(sizeof(AccelEntry) == 5, "an accelerator entry is five bytes");

platform::HandleTable<std::vector<AccelEntry>>& tables() {
  static platform::HandleTable<std::vector<AccelEntry>> table(0xF000, 0xF7FF);
  return table;
}

bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool matches(const AccelEntry& entry, const MSG& msg) {
  bool alt = (msg.lParam & (1L << 29)) != 0;
  if (entry.flags & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    return entry.key == msg.wParam && bool(entry.flags & FSHIFT) == held(VK_SHIFT) &&
           bool(entry.flags & FCONTROL) == held(VK_CONTROL) && bool(entry.flags & FALT) == alt;
  }
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  return entry.key == msg.wParam && bool(entry.flags & FALT) == alt;
}

}  // namespace

PLATFORM_API HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name) {
  HRSRC found = FindResource(module, name, RT_ACCELERATOR);
  if (!found) return 0;
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  DWORD size = SizeofResource(module, found);
  std::vector<AccelEntry> entries;
  for (DWORD at = 0; data && at + sizeof(AccelEntry) <= size; at += sizeof(AccelEntry)) {
    AccelEntry entry;
    std::memcpy(&entry, data + at, sizeof entry);
    entries.push_back(entry);
    if (entry.flags & 0x80) break;
  }
  if (entries.empty()) return 0;
  return tables().insert(std::move(entries));
}

PLATFORM_API int TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  auto* entries = table ? tables().find(table) : nullptr;
  if (!entries || !msg || !IsWindow(window)) return 0;
  for (const AccelEntry& entry : *entries) {
    if (!matches(entry, *msg)) continue;
    // A command whose menu item is disabled is not carried out.
    HMENU menu = GetMenu(window);
    UINT state = menu ? GetMenuState(menu, entry.command, MF_BYCOMMAND) : UINT(-1);
    if (state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    if (menu) SendMessage(window, WM_INITMENU, menu, 0);
    SendMessage(window, WM_COMMAND, entry.command, MAKELPARAM(0, 1));
    return 1;
  }
  return 0;
}
