// The one millisecond clock and the time of day. Tests move both forward
// together, so deadlines and dates stay consistent.
#include <platform/kernel.h>
#include <platform/testing.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

namespace {

std::atomic<int64_t> gOffsetMs{0};

std::mutex gTimeMutex;
bool gFixedTime = false;
std::time_t gFixedEpoch = 0;  // local time fixed by a test, as seconds
int64_t gFixedAtTick = 0;     // the clock reading when it was fixed
WORD gFixedMilliseconds = 0;

int64_t hostMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t clockMilliseconds() { return hostMilliseconds() + gOffsetMs.load(); }

void fillFromTm(const std::tm& tm, WORD milliseconds, PLATFORMTIME* out) {
  out->year = WORD(tm.tm_year + 1900);
  out->month = WORD(tm.tm_mon + 1);
  out->dayOfWeek = WORD(tm.tm_wday);
  out->day = WORD(tm.tm_mday);
  out->hour = WORD(tm.tm_hour);
  out->minute = WORD(tm.tm_min);
  out->second = WORD(tm.tm_sec);
  out->milliseconds = milliseconds;
}

}  // namespace

PLATFORM_API DWORD GetTickCount(void) { return DWORD(clockMilliseconds()); }
PLATFORM_API DWORD GetCurrentTime(void) { return GetTickCount(); }

PLATFORM_API void PlatformAdvanceClock(DWORD milliseconds) { gOffsetMs += milliseconds; }

PLATFORM_API void PlatformSetTickCount(DWORD ticks) {
  gOffsetMs += int64_t(ticks) - int64_t(DWORD(clockMilliseconds()));
}

PLATFORM_API void PlatformSetLocalTime(const PLATFORMTIME* now) {
  std::lock_guard lock(gTimeMutex);
  gFixedTime = now != nullptr;
  if (!now) return;
  std::tm tm{};
  tm.tm_year = now->year - 1900;
  tm.tm_mon = now->month - 1;
  tm.tm_mday = now->day;
  tm.tm_hour = now->hour;
  tm.tm_min = now->minute;
  tm.tm_sec = now->second;
  tm.tm_isdst = -1;
  gFixedEpoch = std::mktime(&tm);
  gFixedMilliseconds = now->milliseconds;
  gFixedAtTick = clockMilliseconds();
}

PLATFORM_API void PlatformGetLocalTime(PLATFORMTIME* now) {
  if (!now) return;
  std::time_t seconds;
  WORD milliseconds;
  {
    std::lock_guard lock(gTimeMutex);
    if (gFixedTime) {
      int64_t elapsed = clockMilliseconds() - gFixedAtTick + gFixedMilliseconds;
      seconds = gFixedEpoch + std::time_t(elapsed / 1000);
      milliseconds = WORD(elapsed % 1000);
    } else {
      using namespace std::chrono;
      auto wall = system_clock::now() + std::chrono::milliseconds(gOffsetMs.load());
      auto ms = duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
      seconds = std::time_t(ms / 1000);
      milliseconds = WORD(ms % 1000);
    }
  }
  std::tm tm{};
  localtime_r(&seconds, &tm);
  fillFromTm(tm, milliseconds, now);
}
