// The record behind each of the engine's controls: allocated when the window
// is created, reached through the window's first two bytes, freed when it
// is destroyed.
#pragma once

#include <new>
#include <type_traits>

#include <platform/kernel.h>
#include <platform/user.h>

namespace ftpcore::windows {

template <typename Record>
Record* recordOf(HWND window) {
  HLOCAL handle = HLOCAL(GetWindowWord(window, 0));
  return handle ? static_cast<Record*>(LocalLock(handle)) : nullptr;
}

// Zeroed, then constructed; false when there is no memory for it.
template <typename Record>
bool attachRecord(HWND window) {
  static_assert(std::is_trivially_destructible_v<Record>, "records are freed without a destructor");
  HLOCAL handle = LocalAlloc(LPTR, sizeof(Record));
  void* memory = handle ? LocalLock(handle) : nullptr;
  if (!memory) return false;
  new (memory) Record{};
  SetWindowWord(window, 0, handle);
  return true;
}

inline void freeRecord(HWND window) {
  HLOCAL handle = HLOCAL(GetWindowWord(window, 0));
  SetWindowWord(window, 0, 0);
  if (handle) LocalFree(handle);
}

// The command message a control sends its parent: the control's id, its
// window in the low word and the notification code in the high word.
inline void notifyParent(HWND window, WORD id, WORD code) {
  SendMessage(GetParent(window), WM_COMMAND, id, MAKELPARAM(window, code));
}

}  // namespace ftpcore::windows
