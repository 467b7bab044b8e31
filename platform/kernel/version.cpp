// The version the platform reports: the windowing system 3.10 over DOS 6.22,
// the newest the suite's programs know.
#include <platform/kernel.h>

namespace {
constexpr BYTE kWindowsMajor = 3;
constexpr BYTE kWindowsMinor = 10;
constexpr BYTE kDosMajor = 6;
constexpr BYTE kDosMinor = 22;
}  // namespace

PLATFORM_API DWORD GetVersion(void) {
  return MAKELONG(MAKEWORD(kWindowsMajor, kWindowsMinor), MAKEWORD(kDosMinor, kDosMajor));
}
