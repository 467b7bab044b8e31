// The engine's window classes are there for every program as soon as the
// library is loaded.
#include <ftpcore.h>
#include <platform/format.h>
#include <platform/module.h>

#include "windows/window_class_names.h"

namespace ftpcore::windows {
namespace {

enum class Cursor { Arrow, Split, None };

struct ClassEntry {
  const char* name;
  WNDPROC procedure;
  Cursor cursor;
};

// Every class keeps its record's handle in its two window bytes and draws
// with its parent's DC.
const ClassEntry kClasses[] = {
    {kStatusLineClass, FTPSTATWNDPROC, Cursor::Arrow},
    {kSplitBarClass, FTPSPLITWNDPROC, Cursor::Split},
    {kToolbarClass, FTPTBARWNDPROC, Cursor::Arrow},
    {kButtonClass, PALBTNWNDPROC, Cursor::None},  // the button sets its own
    {kRunningCloudClass, CLOUDWNDPROC, Cursor::None},
};

HCURSOR cursorOf(Cursor cursor) {
  switch (cursor) {
    case Cursor::Arrow: return LoadCursor(0, IDC_ARROW);
    case Cursor::Split: return LoadCursor(PlatformModuleInstance(), kSplitCursor);
    default: return 0;
  }
}

bool registerClasses() {
  for (const ClassEntry& entry : kClasses) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = entry.procedure;
    wc.cbWndExtra = 2;
    wc.hInstance = PlatformModuleInstance();
    wc.hCursor = cursorOf(entry.cursor);
    wc.lpszClassName = entry.name;
    // A second copy of the engine in one program (a test linking both the
    // library and its objects) finds its classes there already.
    WNDCLASS existing;
    if (!RegisterClass(&wc) && !GetClassInfo(0, entry.name, &existing)) return false;
  }
  return true;
}

// A library whose classes cannot be registered cannot start.
struct StartUp {
  StartUp() {
    if (!registerClasses()) FatalAppExit(0, "FTPCORE could not register its window classes.");
  }
} gStartUp;

}  // namespace
}  // namespace ftpcore::windows

// The version lives beside the registration: a program that checks it has
// the classes too, even when it links the engine's objects statically.
FTPCORE_API WORD FTPGETVERSION(void) { return FTPCORE_VERSION; }
