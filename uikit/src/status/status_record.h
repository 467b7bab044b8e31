// The record of a transfer status window, held in the dialog's window data.
#pragma once

#include <platform/gdi.h>
#include <uikit.h>

namespace uikit {

inline constexpr DWORD kFinishStalled = 0xFFFFFFFF;
inline constexpr LONG kRemainingNone = STATUS_REMAINING_NONE;
inline constexpr LONG kRemainingStalled = STATUS_REMAINING_STALLED;

struct StatusRecord {
  DWORD startTime;
  DWORD finishTime;  // 0 none yet, kFinishStalled
  DWORD elapsedComputed;
  DWORD elapsedShown;
  LONG remainingShown;
  DWORD remainingDrawnAt;
  DWORD nextEstimateAt;
  DWORD lastProgressAt;
  WORD estimating;
  LONG startBytes;
  LONG bytes;
  LONG bytesAtLastCheck;
  LONG total;
  WORD direction;  // 1 sending, 2 receiving
  WORD sizeKind;   // 1 records, 2 characters, 3 estimated, 4 unknown
  HWND owner;
  STATUSCANCELPROC cancel;
  WORD cancelArgument;
  UINT timer;
  HFONT smallFont;
  COLORREF background;
  COLORREF text;
  WORD kind;
  WORD userValue;
  WORD threeDimensional;
  WORD keepDialogFont;
  WORD placed;
  int requestedX;
  int requestedY;
  int width;
  int height;
  HBRUSH backgroundBrush;
};

inline bool isFullWindow(const StatusRecord& r) { return LOBYTE(r.kind) == STATUS_KIND_FULL; }

// The record of a status window; null for anything else. Pair with
// releaseStatusRecord.
StatusRecord* lockStatusRecord(HWND window);
void releaseStatusRecord(HWND window);

}  // namespace uikit
