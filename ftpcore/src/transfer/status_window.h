// The transfer status window as the transfers see it. Every call to the
// controls library goes through this table, so that tests can stand a
// recording window in its place (or one that cannot be made).
#pragma once

#include <uikit.h>

#include "session/session.h"

namespace ftpcore {

// The status window's fields as the transfers fill them.
enum StatusField : WORD {
  fieldDirection = STATUS_FIELD_DIRECTION,
  fieldSizeMode = STATUS_FIELD_SIZE_KIND,
  fieldLocalName = STATUS_FIELD_NAME,
  fieldServerName = STATUS_FIELD_FROM_TO,
  fieldBytes = STATUS_FIELD_BYTES,
  fieldTotal = STATUS_FIELD_TOTAL,
  fieldLine1 = STATUS_FIELD_LINE1,
  fieldLine2 = STATUS_FIELD_LINE2,
  fieldLine3 = STATUS_FIELD_LINE3,
  fieldLine4 = STATUS_FIELD_LINE4,
  fieldCancelCaption = STATUS_FIELD_CANCEL_CAPTION,
  fieldCancelEnabled = STATUS_FIELD_CANCEL_ENABLE,
  fieldEstimate = STATUS_FIELD_ESTIMATE,
};

inline constexpr WORD kStatusKindFull = STATUS_KIND_FULL;
inline constexpr WORD kStatusKindKeepDialogFont = STATUS_KIND_FULL | STATUS_KEEP_DIALOG_FONT;
inline constexpr int kCancelButtonId = STATUS_CANCEL_ID;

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
