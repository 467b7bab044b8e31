// Drawing the status window's fields from its record.
#pragma once

#include "status/status_clock.h"
#include "status/status_record.h"

namespace uikit {

void showBytes(HWND window, const StatusRecord& r);
void showTotal(HWND window, const StatusRecord& r);
void showClock(HWND window, const StatusRecord& r, const ClockDrawing& drawing);
void showNameLine(HWND window, const StatusRecord& r, LPCSTR name);
void showSecondLine(HWND window, const StatusRecord& r, LPCSTR text);

// One clock step now, drawing what changed (everything when `full`).
void tickClock(HWND window, StatusRecord& r, bool full);

}  // namespace uikit
