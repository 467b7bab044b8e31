// The status window's exports: creation, fields and the clock.
#include <cstdint>

#include <platform/kernel.h>
#include <platform/module.h>
#include <uikit.h>

#include "status/status_create.h"
#include "status/status_fields.h"
#include "status/status_ids.h"
#include "status/status_record.h"

namespace uikit {
namespace {

constexpr UINT kClockMs = 1000;
constexpr DWORD kFirstEstimateMs = 10000;

// One counter for the clocks of every status window.
UINT nextTimerId() {
  static UINT counter = 0;
  if (++counter == 0) counter = 1;
  return counter;
}

void startTimer(HWND window, StatusRecord& r) {
  if (r.timer) return;
  r.timer = nextTimerId();
  SetTimer(window, r.timer, kClockMs, nullptr);
}

LONG number(const void* value) { return LONG(intptr_t(value)); }
LPCSTR text(const void* value) { return static_cast<LPCSTR>(value); }

// Just above the owner in the window order.
void placeAboveOwner(HWND window, HWND owner) {
  HWND above = owner ? GetWindow(owner, GW_HWNDPREV) : 0;
  if (above == window) return;
  SetWindowPos(window, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void setBytes(HWND window, StatusRecord& r, LONG bytes) {
  r.bytes = bytes;
  SendDlgItemMessage(window, kGauge, THROTTLE_SETPOSITION, 1, bytes);
  showBytes(window, r);
  if (isFullWindow(r)) tickClock(window, r, false);
}

void setTotal(HWND window, StatusRecord& r, LONG total) {
  r.total = total;
  SendDlgItemMessage(window, kGauge, THROTTLE_SETTOTAL, 1, total);
  showTotal(window, r);
}

void enableCancel(HWND window, bool enable) {
  HWND button = GetDlgItem(window, kCancelButton);
  EnableWindow(button, enable);
  if (enable && GetActiveWindow() == window) SetFocus(button);
}

void setField(HWND window, StatusRecord& r, WORD field, const void* value) {
  switch (field) {
    case STATUS_FIELD_DIRECTION: r.direction = WORD(number(value)); break;
    case STATUS_FIELD_SIZE_KIND: r.sizeKind = WORD(number(value)); break;
    case STATUS_FIELD_NAME: showNameLine(window, r, text(value)); break;
    case STATUS_FIELD_FROM_TO: showSecondLine(window, r, text(value)); break;
    case STATUS_FIELD_BYTES: setBytes(window, r, number(value)); break;
    case STATUS_FIELD_TOTAL: setTotal(window, r, number(value)); break;
    case STATUS_FIELD_LINE1:
    case STATUS_FIELD_LINE2:
    case STATUS_FIELD_LINE3:
    case STATUS_FIELD_LINE4:
      SetDlgItemText(window, kFirstStatusLine + field - STATUS_FIELD_LINE1, text(value) ? text(value) : "");
      break;
    case STATUS_FIELD_CANCEL_CAPTION: SetDlgItemText(window, kCancelButton, text(value) ? text(value) : ""); break;
    case STATUS_FIELD_CANCEL_ENABLE: enableCancel(window, value != nullptr); break;
    case STATUS_FIELD_USER_VALUE: r.userValue = WORD(number(value)); break;
    case STATUS_FIELD_ESTIMATE:
      r.estimating = number(value) ? 1 : 0;
      if (isFullWindow(r)) tickClock(window, r, true);
      break;
    case STATUS_FIELD_START_BYTES: r.startBytes = number(value); break;
    default: break;
  }
}

// Runs `action` on the record of a full status window.
template <typename Action>
void withFullWindow(HWND window, Action action) {
  StatusRecord* r = lockStatusRecord(window);
  if (!r) return;
  if (isFullWindow(*r)) action(*r);
  releaseStatusRecord(window);
}

}  // namespace
}  // namespace uikit

using namespace uikit;

UIKIT_API HWND STATUSWINDOWCREATE(HWND owner, WORD kind, int x, int y, STATUSCANCELPROC cancel, WORD argument) {
  int templateId = LOBYTE(kind) == STATUS_KIND_FULL         ? kFullTemplate
                   : LOBYTE(kind) == STATUS_KIND_LINES_ONLY ? kStatusOnlyTemplate
                                                            : 0;
  if (!templateId) return 0;
  if (owner && !IsWindow(owner)) owner = 0;
  StatusCreate create{owner, kind, x, y, cancel, argument};
  HWND window = CreateDialogParam(PlatformModuleInstance(), MAKEINTRESOURCE(templateId), owner, STATUSWNDPROC,
                                  reinterpret_cast<LPARAM>(&create));
  if (!window) return 0;
  placeAboveOwner(window, owner);
  if (owner && IsIconic(owner)) ShowWindow(window, SW_HIDE);
  else ShowWindow(window, owner && GetActiveWindow() == owner ? SW_SHOW : SW_SHOWNOACTIVATE);
  EnableWindow(window, TRUE);
  if (GetActiveWindow() == window) SetFocus(GetDlgItem(window, kCancelButton));
  return window;
}

UIKIT_API void STATUSWINDOWDESTROY(HWND window, int* x, int* y) {
  if (!window || !IsWindow(window)) return;
  RECT r;
  GetWindowRect(window, &r);
  if (x) *x = r.left;
  if (y) *y = r.top;
  DestroyWindow(window);
}

UIKIT_API void STATUSWINDOWSET(HWND window, WORD field, const void* value) {
  StatusRecord* r = lockStatusRecord(window);
  if (!r) return;
  setField(window, *r, field, value);
  releaseStatusRecord(window);
}

UIKIT_API LONG STATUSWINDOWGET(HWND window, WORD field) {
  StatusRecord* r = lockStatusRecord(window);
  if (!r) return 0;
  LONG value = 0;
  switch (field) {
    case STATUS_FIELD_DIRECTION: value = r->direction; break;
    case STATUS_FIELD_USER_VALUE: value = r->userValue; break;
    case STATUS_FIELD_BYTES: value = r->bytes; break;
    case STATUS_FIELD_TOTAL: value = r->total; break;
    case STATUS_FIELD_START_BYTES: value = r->startBytes; break;
    case STATUS_FIELD_ELAPSED: value = LONG(r->elapsedComputed); break;
    case STATUS_FIELD_REMAINING: value = r->remainingShown; break;
    default: break;
  }
  releaseStatusRecord(window);
  return value;
}

UIKIT_API void STATUSWINDOWRESET(HWND window) {
  withFullWindow(window, [&](StatusRecord& r) {
    const DWORD now = GetTickCount();
    r.finishTime = 0;
    r.remainingShown = kRemainingNone;
    r.elapsedComputed = r.elapsedShown = 0;
    r.startBytes = r.bytes = r.bytesAtLastCheck = 0;
    r.startTime = r.lastProgressAt = now;
    r.nextEstimateAt = now + kFirstEstimateMs;
    SendDlgItemMessage(window, kGauge, THROTTLE_SETTOTAL, 0, 1);
    SendDlgItemMessage(window, kGauge, THROTTLE_SETPOSITION, 1, 0);
    showBytes(window, r);
    showTotal(window, r);
    tickClock(window, r, true);
    startTimer(window, r);
  });
}

UIKIT_API void STATUSWINDOWSTARTCLOCK(HWND window) {
  withFullWindow(window, [&](StatusRecord& r) {
    const DWORD now = GetTickCount();
    r.finishTime = 0;
    r.elapsedComputed = 0;
    r.startTime = now;
    r.nextEstimateAt = now + kFirstEstimateMs;
    startTimer(window, r);
  });
}

UIKIT_API void STATUSWINDOWSTOPCLOCK(HWND window) {
  withFullWindow(window, [&](StatusRecord& r) {
    if (r.timer) KillTimer(window, r.timer);
    r.timer = 0;
    r.nextEstimateAt = 0;
  });
}
