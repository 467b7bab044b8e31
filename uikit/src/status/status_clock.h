// The status window's clock: elapsed time, the remaining-time estimate and
// when each field needs drawing again.
#pragma once

#include "status/status_record.h"

namespace uikit {

struct ClockDrawing {
  bool elapsed = false;    // field 817 shows record.elapsedShown
  bool remaining = false;  // field 814 shows record.remainingShown
};

// One clock step at `now`; `full` redraws every field.
ClockDrawing updateClock(StatusRecord& record, DWORD now, bool full);

}  // namespace uikit
