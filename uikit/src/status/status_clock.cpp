#include "status/status_clock.h"

#include <algorithm>
#include <cstdint>

namespace uikit {
namespace {

constexpr DWORD kStallMs = 10000;

void noteProgress(StatusRecord& r, DWORD now) {
  if (r.bytes == r.bytesAtLastCheck) return;
  r.lastProgressAt = now;
  r.bytesAtLastCheck = r.bytes;
}

DWORD projectedFinish(const StatusRecord& r, DWORD now, DWORD elapsed) {
  if (now - r.lastProgressAt >= kStallMs) return kFinishStalled;
  int64_t remaining = int64_t(r.total) - r.bytes;
  int64_t moved = int64_t(r.bytes) - r.startBytes;
  if (remaining <= 0) return now;
  const int64_t limit = 2147483647 / elapsed;
  while (remaining > limit && moved >= 64) {
    remaining /= 8;
    moved /= 8;
  }
  // Wide arithmetic: a tiny run against a huge rest must not overflow.
  int64_t seconds = remaining * int64_t(elapsed) / moved;
  int64_t ms = std::clamp<int64_t>(seconds * 1000, 0, 0x7FFFFFFF);
  return now + DWORD(ms);
}

DWORD estimateInterval(const StatusRecord& r, DWORD now) {
  DWORD ahead = r.finishTime - now;
  if (ahead < 10000) return 2500;
  if (ahead < 60000) return 5000;
  bool outerQuarters = r.bytes < r.total / 4 || r.bytes > r.total / 4 * 3;
  return outerQuarters ? 5000 : 10000;
}

void estimate(StatusRecord& r, DWORD now, DWORD elapsed) {
  if (r.sizeKind == STATUS_SIZE_UNKNOWN) return;
  if (LONG(now - r.nextEstimateAt) < 0 || !r.estimating || !elapsed || !r.bytes || r.bytes == r.startBytes) return;
  r.finishTime = projectedFinish(r, now, elapsed);
  r.nextEstimateAt = now + estimateInterval(r, now);
}

LONG remainingAt(const StatusRecord& r, DWORD now) {
  if (!r.finishTime || !r.estimating) return kRemainingNone;
  if (r.finishTime == kFinishStalled) return kRemainingStalled;
  return LONG(now - r.finishTime) >= 0 ? 0 : LONG(r.finishTime - now);
}

bool remainingNeedsDrawing(const StatusRecord& r, LONG remaining, DWORD now, bool full) {
  if (full) return true;
  const DWORD value = DWORD(remaining), shown = DWORD(r.remainingShown);
  bool changed = value < shown || value > shown + 5000;
  DWORD pause = value < 2000 ? 250 : 1000;
  return changed && now - r.remainingDrawnAt >= pause;
}

}  // namespace

ClockDrawing updateClock(StatusRecord& r, DWORD now, bool full) {
  ClockDrawing drawing;
  noteProgress(r, now);
  DWORD elapsed = (now - r.startTime) / 1000;
  r.elapsedComputed = elapsed;
  if (full || elapsed != r.elapsedShown) {
    r.elapsedShown = elapsed;
    drawing.elapsed = true;
  }
  estimate(r, now, elapsed);
  LONG remaining = remainingAt(r, now);
  if (remainingNeedsDrawing(r, remaining, now, full)) {
    // Repainting what is shown must not hold back the next change.
    if (remaining != r.remainingShown) r.remainingDrawnAt = now;
    r.remainingShown = remaining;
    drawing.remaining = true;
  }
  return drawing;
}

}  // namespace uikit
