// Module start-up of UIKIT: its window classes are there for every program
// as soon as the library is loaded.
#include <platform/format.h>
#include <platform/module.h>
#include <uikit.h>

namespace {

struct ClassEntry {
  const char* name;
  WNDPROC procedure;
  UINT style;
};

// Registered in this order.
const ClassEntry kClasses[] = {
    {"uikitQfilelist", FILELISTWNDPROC, CS_GLOBALCLASS | CS_PARENTDC},
    {"uikitQthrottle", THROTTLEWNDPROC, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW},
};

bool registerClasses() {
  for (const ClassEntry& entry : kClasses) {
    WNDCLASS wc{};
    wc.style = entry.style;
    wc.lpfnWndProc = entry.procedure;
    wc.cbWndExtra = 2;
    wc.hInstance = PlatformModuleInstance();
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = entry.name;
    if (!RegisterClass(&wc)) return false;
  }
  return true;
}

// A library whose classes cannot be registered cannot start.
struct StartUp {
  StartUp() {
    if (!registerClasses()) FatalAppExit(0, "UIKIT could not register its window classes.");
  }
} gStartUp;

}  // namespace
