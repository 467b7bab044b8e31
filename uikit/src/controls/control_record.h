// The record of a control: a zero-filled block of the library's local heap
// whose handle lives in a window word. Every message reaches the record
// through Locked, which is empty for a window without one (a failed
// allocation, or a message before creation), so a control without its
// record stays inert.
#pragma once

#include <platform/kernel.h>
#include <platform/user.h>

namespace uikit {

// Allocates the record and stores its handle at `offset`; false when memory
// ran out (the word then stays 0).
template <typename Record>
bool createRecord(HWND window, int offset) {
  HLOCAL handle = LocalAlloc(LHND, sizeof(Record));
  if (!handle) return false;
  SetWindowWord(window, offset, handle);
  return true;
}

inline void destroyRecord(HWND window, int offset) {
  if (HLOCAL handle = GetWindowWord(window, offset)) {
    SetWindowWord(window, offset, 0);
    LocalFree(handle);
  }
}

template <typename Record>
class Locked {
 public:
  Locked(HWND window, int offset) : handle_(IsWindow(window) ? GetWindowWord(window, offset) : 0) {
    if (handle_ && LocalSize(handle_) >= sizeof(Record)) record_ = static_cast<Record*>(LocalLock(handle_));
  }
  ~Locked() {
    if (record_) LocalUnlock(handle_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  explicit operator bool() const { return record_ != nullptr; }
  Record* operator->() const { return record_; }
  Record& operator*() const { return *record_; }

 private:
  HLOCAL handle_;
  Record* record_ = nullptr;
};

// Sends a notification to the parent as a command message: the control's
// identifier, and the control's window (or `low`) with the code.
inline void notifyParent(HWND control, WORD code, WORD low = 0) {
  SendMessage(GetParent(control), WM_COMMAND, WPARAM(GetDlgCtrlID(control)), MAKELPARAM(low ? low : control, code));
}

}  // namespace uikit
