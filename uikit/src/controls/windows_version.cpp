#include "controls/windows_version.h"

#include <platform/kernel.h>

namespace uikit {

namespace {
constexpr BYTE kMajor = 3;
constexpr BYTE kMinor = 10;

struct Version {
  BYTE major = LOBYTE(LOWORD(GetVersion()));
  BYTE minor = HIBYTE(LOWORD(GetVersion()));
} gVersion;
}  // namespace

bool windowsAtLeast310() { return gVersion.major > kMajor || (gVersion.major == kMajor && gVersion.minor >= kMinor); }

}  // namespace uikit
