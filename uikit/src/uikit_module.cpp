// Module start-up of UIKIT: its window classes are there for every program
// as soon as the library is loaded.
#include <platform/format.h>
#include <platform/gdi.h>
#include <platform/module.h>
#include <uikit.h>

#include "numfield/number_field.h"

namespace {

struct ClassEntry {
  const char* name;
  WNDPROC procedure;
  UINT style;
  bool (*derived)(HINSTANCE library);  // a class made from a system class instead
  int background;                      // a system colour + 1, or 0 for none
};

constexpr UINT kParentDc = CS_GLOBALCLASS | CS_PARENTDC;
constexpr UINT kRedrawn = CS_HREDRAW | CS_VREDRAW;
constexpr int kNoBackground = 0;
constexpr int kButtonFace = COLOR_BTNFACE + 1;

// In this order; the number field derives from the system's edit class.
const ClassEntry kClasses[] = {
    {"uikitQdroppic", DROPPICWNDPROC, kParentDc, nullptr, kNoBackground},
    {"uikitQdrvlist", DRVLISTWNDPROC, kParentDc, nullptr, kNoBackground},
    {"uikitQdirlist", DIRLISTWNDPROC, kParentDc, nullptr, kNoBackground},
    {"uikitQfilelist", FILELISTWNDPROC, kParentDc, nullptr, kNoBackground},
    {"uikitQnumfield", nullptr, 0, uikit::registerNumberField, kNoBackground},
    {"uikitQshowbtn", SHOWBTNWNDPROC, kParentDc, nullptr, kNoBackground},
    {"uikitQspin", SPINWNDPROC, kParentDc | kRedrawn, nullptr, kButtonFace},
    {"uikitQthrottle", THROTTLEWNDPROC, CS_GLOBALCLASS | kRedrawn, nullptr, kNoBackground},
    {"uikitQxfrbtn", XFRBTNWNDPROC, kParentDc, nullptr, kNoBackground},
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
    wc.hbrBackground = HBRUSH(entry.background);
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
