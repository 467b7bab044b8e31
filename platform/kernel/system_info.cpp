// What the kernel tells a program about the machine: the processor and
// mode flags, and the free memory.
#include <platform/kernel.h>

#include <sys/sysinfo.h>

namespace {

// A 16-bit program adds and multiplies these figures in 32 bits: leave it
// room.
constexpr DWORD kMostFreeMemory = 0x7FFF0000u;

}  // namespace

PLATFORM_API DWORD GetWinFlags(void) { return WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87; }

PLATFORM_API DWORD GetFreeSpace(UINT) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  unsigned long long free = (unsigned long long)info.freeram * info.mem_unit;
  return free > kMostFreeMemory ? kMostFreeMemory : DWORD(free);
}
