// GetFreeSystemResources: the share of the window manager's and the
// drawing library's room still free. The 16-bit system kept both in 64 KB
// heaps; here each has a budget of objects, so that a program that leaks
// windows or drawing objects sees its figure fall as it would there.
#include <platform/user.h>

#include <algorithm>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"

namespace {

constexpr size_t kUserBudget = 2000;  // windows
constexpr size_t kGdiBudget = 4000;   // drawing objects
constexpr UINT kWhole = 100;

UINT percentFree(size_t used, size_t budget) { return UINT(kWhole - std::min(used, budget) * kWhole / budget); }

}  // namespace

PLATFORM_API UINT GetFreeSystemResources(UINT type) {
  UINT user = percentFree(platform::user::windowCount(), kUserBudget);
  UINT gdi = percentFree(platform::gdi::objectCount(), kGdiBudget);
  switch (type) {
    case GFSR_GDIRESOURCES: return gdi;
    case GFSR_USERRESOURCES: return user;
    case GFSR_SYSTEMRESOURCES: return std::min(user, gdi);
    default: return 0;
  }
}
