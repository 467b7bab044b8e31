// Module start-up of UIKIT: its window classes are there for every program
// as soon as the library is loaded.
#include <platform/format.h>
#include <platform/module.h>
#include <uikit.h>

#include "numfield/number_field.h"

namespace {

struct ClassEntry {
  const char* name;
  WNDPROC procedure;
  UINT style;
  bool (*derived)(HINSTANCE library);  // a class made from a system class instead
};

constexpr UINT kParentDc = CS_GLOBALCLASS | CS_PARENTDC;

// In this order; the number field derives from the system's edit class.
const ClassEntry kClasses[] = {
    {"uikitQdroppic", DROPPICWNDPROC, kParentDc, nullptr},
    {"uikitQdrvlist", DRVLISTWNDPROC, kParentDc, nullptr},
    {"uikitQdirlist", DIRLISTWNDPROC, kParentDc, nullptr},
    {"uikitQfilelist", FILELISTWNDPROC, kParentDc, nullptr},
    {"uikitQnumfield", nullptr, 0, uikit::registerNumberField},
    {"uikitQthrottle", THROTTLEWNDPROC, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, nullptr},
};

bool registerClasses() {
  for (const ClassEntry& entry : kClasses) {
    if (entry.derived) {
      if (!entry.derived(PlatformModuleInstance())) return false;
      continue;
    }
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
