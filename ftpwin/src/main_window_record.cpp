// The main window record's block and its attachment to the window.
#include "main_window_record.h"

#include <initializer_list>
#include <new>
#include <type_traits>

namespace ftpwin {

// Zero-filled memory is a valid record: no constructor may be needed.
static_assert(std::is_trivially_default_constructible_v<MainWindowRecord>);

HGLOBAL allocateMainWindowRecord() { return GlobalAlloc(GHND, sizeof(MainWindowRecord)); }

MainWindowRecord* lockMainWindowRecord(HGLOBAL block) {
  void* memory = block ? GlobalLock(block) : nullptr;
  return memory ? static_cast<MainWindowRecord*>(memory) : nullptr;
}

void freeMainWindowRecord(HGLOBAL block) {
  if (!block) return;
  GlobalUnlock(block);
  GlobalFree(block);
}

// The platform's blocks never move, so the address stays good after the
// unlock; the lock taken at allocation keeps the count above zero.
MainWindowRecord* mainWindowRecordOf(HWND window) {
  auto block = HGLOBAL(GetWindowLong(window, DWL_USER));
  MainWindowRecord* record = block ? lockMainWindowRecord(block) : nullptr;
  if (record) GlobalUnlock(block);
  return record;
}

void attachMainWindowRecord(HWND window, HGLOBAL block) { SetWindowLong(window, DWL_USER, LONG(block)); }

void detachMainWindowRecord(HWND window) { SetWindowLong(window, DWL_USER, 0); }

void freeSelectionTexts(MainWindowRecord& record) {
  for (HGLOBAL* text : {&record.clientNames, &record.serverNames}) {
    if (*text) GlobalFree(*text);
    *text = 0;
  }
}

}  // namespace ftpwin
