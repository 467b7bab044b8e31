// Hooks that let tests drive the platform: failing allocations and the clock.
#pragma once

#include <platform/kernel.h>

// The n-th allocation from now (global or local; 1 = the next) fails.
// 0 turns the hook off.
PLATFORM_API void PlatformFailAllocation(DWORD nth);
// Number of global and local blocks currently allocated.
PLATFORM_API DWORD PlatformLiveAllocations(void);

// Moves the millisecond clock and the time of day forward.
PLATFORM_API void PlatformAdvanceClock(DWORD milliseconds);
// Sets the millisecond clock to a value (it keeps running from there).
PLATFORM_API void PlatformSetTickCount(DWORD ticks);
// Fixes the time of day: from now on the local time runs from `now` with the
// millisecond clock. A null pointer returns to the host's time.
PLATFORM_API void PlatformSetLocalTime(const PLATFORMTIME* now);
