// The transfer status window as the transfers see it. Every call to the
// controls library goes through this table, so that tests can stand a
// recording window in its place (or one that cannot be made).
#pragma once

#include "session/session.h"

namespace ftpcore {

// The status window's field numbers that the transfers fill.
enum StatusField : WORD {
  fieldDirection = 1,
  fieldSizeMode = 2,
  fieldLocalName = 3,
  fieldServerName = 4,
  fieldBytes = 5,
  fieldTotal = 6,
  fieldLine1 = 7,
  fieldLine2 = 8,
  fieldLine3 = 9,
  fieldLine4 = 10,
  fieldCancelCaption = 12,
  fieldCancelEnabled = 13,
  fieldEstimate = 15,
};

inline constexpr WORD kStatusKindFull = 1;
inline constexpr WORD kStatusKindKeepDialogFont = 0x101;
inline constexpr int kCancelButtonId = 2;

using StatusCancelProc = short (*)(FTPHANDLE handle);

struct StatusWindowCalls {
  HWND (*create)(HWND owner, WORD kind, int x, int y, StatusCancelProc onCancel, FTPHANDLE argument);
  void (*destroy)(HWND window);
  void (*setNumber)(HWND window, WORD field, DWORD value);
  void (*setText)(HWND window, WORD field, const char* text);  // null: "none"
  void (*startClock)(HWND window);
  void (*stopClock)(HWND window);
  void (*showControl)(HWND window, int control, bool show);
  void (*repaint)(HWND window);
};

// The table in use; tests put their own in place (null restores the default).
const StatusWindowCalls& statusWindowCalls();
void useStatusWindowCalls(const StatusWindowCalls* calls);

// A string-table text formatted with one or two text arguments into an
// item (at most 64 characters of format, 128 of result); nothing without a
// window or a string.
void statusItemText(HWND window, WORD field, unsigned stringId, const char* first = nullptr,
                    const char* second = nullptr);
// The same formatting into a buffer; false without the string.
bool formatStringTexts(unsigned stringId, const char* first, const char* second, char* out, size_t capacity);
void statusItemNumber(HWND window, WORD field, DWORD value);
void statusItemRaw(HWND window, WORD field, const char* text);

// What a cancel shows, whoever started it: the texts emptied, the button
// disabled and hidden, item 7 telling what happens now.
void showCancelInWindow(HWND window, unsigned lineTextId);

}  // namespace ftpcore
